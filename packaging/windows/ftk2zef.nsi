; The Windows installer of FTK2ZEF: both programs into Program Files (for
; all users, or for the current user alone), a Start-menu entry with the
; icon that starts the window in the user's profile folder (where init.cfg
; is kept; users cannot write the installation folder), one that opens a
; console there with the converter on its PATH, and an uninstaller listed
; under the installed apps. /S installs or uninstalls silently, /AllUsers
; or /CurrentUser choose the kind without asking.
;
; One copy per machine: an earlier installation is upgraded where it is
; (the users page proposes its kind, the folder page its folder), and one
; of the other kind, or in another folder, is uninstalled first. Where the
; MSI package installed FTK2ZEF, the setup refuses and says so.
;
; makensis -DVERSION=... -DPUBLISHER=... -DPROGRAM=FTK2ZEF.exe
;          -DCONVERTER=ftk2zef-convert.exe -DICON=ftk2zef.ico
;          -DLICENSE=LICENSE -DDESCRIPTION=... -DCONSOLE_DESCRIPTION=...
;          -DMSI_UPGRADE_CODE={...} -DOUTFILE=setup.exe ftk2zef.nsi
; (packaging/windows/CMakeLists.txt runs it so.)

; 64-bit: it runs where wine has no 32-bit side, as Windows on x64 runs it.
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "FTK2ZEF"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
; An earlier installation's kind and folder: its Uninstall key, in HKLM
; (for all users) or HKCU (just for the current user).
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME InstallLocation
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME InstallLocation
; The users page's choices with a key each (Alt+A, Alt+J), as every
; other control of the pages has.
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "Install for &anyone using this computer"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Install &just for me"
!include MultiUser.nsh
!include MUI2.nsh

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey ProductName "${NAME}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${NAME} ${VERSION} setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "Copyright (C) 2026 ${PUBLISHER}, GPL-3.0 or later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunFromStartMenu
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"
!define CONSOLE_SHORTCUT "$SMPROGRAMS\${NAME} command line.lnk"

; Exit codes of a setup that refuses to install (beside NSIS's own 1, the
; user cancelled, and 2, the script stopped).
!define EXIT_INSTALLED_BY_MSI 3
!define EXIT_INSTALLED_FOR_ALL 4

Function .onInit
  !insertmacro MULTIUSER_INIT
  SetRegView 64
  ; The MSI package's installation belongs to Windows Installer: a second
  ; copy beside it, or files replaced under it, would leave one of the two
  ; uninstalls broken.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r0) i .r1'
  ${If} $1 = 0
    MessageBox MB_OK|MB_ICONSTOP "${NAME} is already installed on this computer from its Windows Installer package (.msi). Uninstall that one first (Settings, Apps), or install with the package again." /SD IDOK
    SetErrorLevel ${EXIT_INSTALLED_BY_MSI}
    Quit
  ${EndIf}
  ; A user who is no administrator installs just for themself, and cannot
  ; remove an installation for all users.
  ${If} $MultiUser.InstallMode == CurrentUser
  ${AndIf} $MultiUser.Privileges != Admin
  ${AndIf} $MultiUser.Privileges != Power
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 != ""
      MessageBox MB_OK|MB_ICONSTOP "${NAME} is already installed for anyone using this computer, in $0. Run this setup as an administrator to upgrade it." /SD IDOK
      SetErrorLevel ${EXIT_INSTALLED_FOR_ALL}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The program as the Start-menu entry starts it, in the user's profile
; folder. Explorer opens the shortcut: on Windows the shell that is already
; running does, as the user who is logged in, so the program has none of
; this setup's administrator rights.
Function RunFromStartMenu
  Exec '"$WINDIR\explorer.exe" "${SHORTCUT}"'
FunctionEnd

; REMOVE_EARLIER ROOT MODE: uninstalls, with its own uninstaller, the
; installation whose Uninstall key is under ROOT (installed in MODE) unless
; it is the one being upgraded: the same kind and the same folder.
!macro REMOVE_EARLIER ROOT MODE
  ReadRegStr $0 ${ROOT} "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 != ""
  ${AndIf} "$MultiUser.InstallMode|$0" != "${MODE}|$INSTDIR"
    DetailPrint "Uninstalling ${NAME} from $0"
    ; _?= runs it where it is, so that it has ended when ExecWait returns.
    ExecWait '"$0\uninstall.exe" /${MODE} /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
    ReadRegStr $1 ${ROOT} "${UNINSTALL_KEY}" InstallLocation
    ${If} $1 != ""
      MessageBox MB_OK|MB_ICONSTOP "${NAME} in $0 could not be uninstalled. Close ${NAME} and run this setup again." /SD IDOK
      Abort
    ${EndIf}
  ${EndIf}
!macroend

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  SetRegView 64
FunctionEnd

Section
  !insertmacro REMOVE_EARLIER HKLM AllUsers
  !insertmacro REMOVE_EARLIER HKCU CurrentUser
  SetOutPath "$INSTDIR"
  File "/oname=${NAME}.exe" "${PROGRAM}"
  File "/oname=ftk2zef-convert.exe" "${CONVERTER}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcuts' working folder is $OUTDIR: the user's profile folder,
  ; spelled so that each user who starts one gets their own.
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${NAME}.exe" "" "$INSTDIR\${NAME}.exe" 0 \
    SW_SHOWNORMAL "" "${DESCRIPTION}"
  ; cmd expands %PATH% as it runs the command; the version shows that the
  ; converter is found.
  CreateShortcut "${CONSOLE_SHORTCUT}" "$SYSDIR\cmd.exe" \
    '/k set "PATH=$INSTDIR;%PATH%" & ftk2zef-convert --version' \
    "$INSTDIR\ftk2zef-convert.exe" 0 SW_SHOWNORMAL "" "${CONSOLE_DESCRIPTION}"
  SetOutPath "$INSTDIR"

  ; SHCTX: HKLM for all users, HKCU for the current user (MultiUser).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${NAME}.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  ; In KiB, as the installed apps list shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

; Only what the installer put there goes; a folder that still holds other
; files (an init.cfg kept beside the programs) stays with them.
Section Uninstall
  Delete "${SHORTCUT}"
  Delete "${CONSOLE_SHORTCUT}"
  Delete "$INSTDIR\${NAME}.exe"
  Delete "$INSTDIR\ftk2zef-convert.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
