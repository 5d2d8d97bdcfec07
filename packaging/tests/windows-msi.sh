#!/usr/bin/env bash
# The MSI package in a fresh wine prefix, as a managed machine deploys it:
# msiexec /i ... /qn puts the programs into Program Files, the two
# Start-menu entries (starting in the profile folder, the console with the
# converter on its PATH) and the Uninstall entry with name, version and
# publisher; the setup then refuses to install over it (exit 3);
# msiexec /x ... /qn leaves nothing. Where the setup has installed FTK2ZEF
# (for anyone, or just for the user), msiexec refuses (its launch
# condition, whose message says so) and installs nothing.
#
# usage: windows-msi.sh <ftk2zef-VERSION.msi> <ftk2zef-VERSION-setup.exe>
set -euo pipefail

msi=$(realpath "$1")
setup=$(realpath "$2")
version=$(basename "$msi" | sed -n 's/^ftk2zef-\(.*\)\.msi$/\1/p')
here=$(dirname "$(realpath "$0")")
. "$here/../../tests/e2e/wine.sh"

work=$(mktemp -d)
cleanup() {
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

use_wine_prefix "$work/prefix"
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/FTK2ZEF"
readonly FILES=(FTK2ZEF.exe ftk2zef-convert.exe LICENSE.txt)
readonly SHORTCUTS=(FTK2ZEF.lnk "FTK2ZEF command line.lnk")
product=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
[ -n "$product" ] || fail "no ProductCode in $msi"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
setup_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\FTK2ZEF'

key_value() {
    wine reg query "$key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
has() { wine reg query "$1" /reg:64 >/dev/null 2>&1; }

# msiexec ARGUMENTS...: its exit code; its log in $work/msi.log.
msiexec() {
    local status=0
    wine msiexec "$@" /qn /l*v 'Z:'"${work//\//\\}"'\msi.log' || status=$?
    wineserver -w
    return "$status"
}

# The Start-menu folder the package resolved. Windows gives a package for
# all users the all-users folder; wine's msi gives the installing user's.
menu_folder() {
    local windows
    windows=$(tr -d '\0\r' <"$work/msi.log" | sed -n 's/^Property(S): ProgramMenuFolder = //p' | head -n1)
    [ -n "$windows" ] || fail "msiexec logged no ProgramMenuFolder"
    winepath -u "$windows"
}

# --- Installed silently.
msiexec /i "$msi" || fail "msiexec /i ended with status $?"
menu=$(menu_folder)
for file in "${FILES[@]}"; do
    [ -f "$folder/$file" ] || fail "the package did not put $file into Program Files"
done
for shortcut in "${SHORTCUTS[@]}"; do
    [ -f "$menu/$shortcut" ] || fail "no Start-menu entry $shortcut in $menu"
    tr -d '\0' <"$menu/$shortcut" | grep -aq '%USERPROFILE%' \
        || fail "the Start-menu entry $shortcut does not start in %USERPROFILE%"
done
tr -d '\0' <"$menu/FTK2ZEF.lnk" | grep -aqF 'Fotrakon data files to ZEFORA records' \
    || fail "the shortcut has no description"
tr -d '\0' <"$menu/FTK2ZEF command line.lnk" \
    | grep -aqF 'set "PATH=C:\Program Files\FTK2ZEF\;%PATH%" & ftk2zef-convert --version' \
    || fail "the console's entry puts no C:\\Program Files\\FTK2ZEF on its PATH"
[ "$(key_value DisplayName)" = FTK2ZEF ] || fail "Uninstall key: DisplayName '$(key_value DisplayName)'"
[ "$(key_value DisplayVersion)" = "$version" ] || fail "Uninstall key: DisplayVersion '$(key_value DisplayVersion)'"
[ "$(key_value Publisher)" = "FTK2ZEF developers" ] || fail "Uninstall key: Publisher '$(key_value Publisher)'"
# (Windows adds DisplayIcon, from ARPPRODUCTICON; wine's msi writes none.)

# --- The setup refuses to install over it, silently or not.
status=0
wine "$setup" /S || status=$?
wineserver -w
[ "$status" -eq 3 ] || fail "the setup over the MSI's installation ended with status $status, not 3"
! has "HKLM\\$setup_key" && ! has "HKCU\\$setup_key" || fail "the setup installed beside the MSI's installation"
[ ! -e "$folder/uninstall.exe" ] || fail "the setup put its uninstaller beside the MSI's files"

# --- Uninstalled silently: nothing left.
msiexec /x "$msi" || fail "msiexec /x ended with status $?"
[ ! -e "$folder" ] || fail "msiexec /x left $folder"
for shortcut in "${SHORTCUTS[@]}"; do
    [ ! -e "$menu/$shortcut" ] || fail "msiexec /x left the Start-menu entry $shortcut"
done
! has "$key" || fail "msiexec /x left the Uninstall key"
! has 'HKLM\Software\FTK2ZEF' || fail "msiexec /x left HKLM\\Software\\FTK2ZEF"

# --- msiexec refuses where the setup has installed FTK2ZEF, of either kind.
for kind in AllUsers CurrentUser; do
    wine "$setup" /S "/$kind"
    wineserver -w
    status=0
    msiexec /i "$msi" || status=$?
    # Its launch condition fails: Windows ends with 1603 and shows or logs
    # the condition's message, wine's msi ends with 67 and logs none. Either
    # way the condition found the setup's key, and nothing is installed.
    [ "$status" -ne 0 ] || fail "msiexec installed over the setup's installation ($kind)"
    tr -d '\0\r' <"$work/msi.log" | grep -q '^Property(S): SETUPFOR[A-Z]* = .*FTK2ZEF$' \
        || fail "msiexec did not find the setup's installation ($kind)"
    ! has "$key" || fail "msiexec installed over the setup's installation ($kind)"
    [ "$kind" = AllUsers ] || [ ! -e "$folder" ] || fail "msiexec put files into Program Files"
    root=HKLM
    [ "$kind" = AllUsers ] || root=HKCU
    command=$(wine reg query "$root\\$setup_key" /v QuietUninstallString /reg:64 | tr -d '\r' \
        | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
    uninstaller=${command#\"}
    read -ra arguments <<<"${command##*\" }"
    wine "${uninstaller%%\"*}" "${arguments[@]}"
    wineserver -w
done
echo PASS
