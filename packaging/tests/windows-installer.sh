#!/usr/bin/env bash
# The Windows installer in a fresh wine prefix, as a user would meet it:
# installed silently (/S), the programs in Program Files, the Start-menu
# shortcuts (the window, with its description, and the console with the
# converter on its PATH) and the Uninstall key with name, version,
# publisher, icon and size; the window started from the shortcut, in the
# user's profile folder, where "Save config. and exit" writes init.cfg; the
# console started from its shortcut, in the profile folder, where the
# converter answers "ftk2zef-convert --help". Then every pair of kinds
# (for anyone, just for me) installed one after the other, silently and
# through the pages: one copy in the end, of the second kind, and the
# pages propose the kind installed before. The program started from the
# last page runs in the profile folder. Last, uninstalled silently: the
# files, the shortcuts and the key are gone, the user's init.cfg stays.
#
# usage: windows-installer.sh <ftk2zef-VERSION-setup.exe>
set -euo pipefail

readonly WAIT_SECONDS=30   # longest wait for a window (wine's first start is slow)

setup=$(realpath "$1")
version=$(basename "$setup" | sed -n 's/^ftk2zef-\(.*\)-setup\.exe$/\1/p')
here=$(dirname "$(realpath "$0")")
# shellcheck source=../../tests/e2e/xvfb.sh
. "$here/../../tests/e2e/xvfb.sh"
# shellcheck source=../../tests/e2e/wine.sh
. "$here/../../tests/e2e/wine.sh"

work=$(mktemp -d)
xvfb_pid=''
app_pid=''
cleanup() {
    stop_processes $app_pid
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
    stop_processes $xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

use_wine_prefix "$work/prefix"
start_xvfb "$work" || fail "Xvfb did not start"
unset QT_QPA_PLATFORM

drive_c=$WINEPREFIX/drive_c
profile="$drive_c/users/$(id -un)"
# Where each kind of installation puts the programs, the Start-menu
# entries and the Uninstall key.
declare -A folder=(
    [AllUsers]="$drive_c/Program Files/FTK2ZEF"
    [CurrentUser]="$profile/AppData/Local/Programs/FTK2ZEF")
declare -A menu=(
    [AllUsers]="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    [CurrentUser]="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs")
declare -A key=(
    [AllUsers]='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\FTK2ZEF'
    [CurrentUser]='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\FTK2ZEF')
readonly FILES=(FTK2ZEF.exe ftk2zef-convert.exe LICENSE.txt uninstall.exe)
readonly SHORTCUTS=(FTK2ZEF.lnk "FTK2ZEF command line.lnk")

# Prints the id of the visible window whose title matches $1, once it is there.
window_named() {
    local ids
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) || true
        if [ -n "$ids" ]; then
            head -n1 <<<"$ids"
            return 0
        fi
        sleep 0.1
    done
    fail "no window titled $1 within $WAIT_SECONDS s"
}

window_gone() {
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    fail "the window titled $1 is still open after $WAIT_SECONDS s"
}

# The value of $2 under the Uninstall key of kind $1, as reg.exe prints it.
key_value() {
    wine reg query "${key[$1]}" /v "$2" /reg:64 2>/dev/null | tr -d '\r' \
        | sed -n "s/^ *$2 *REG_[A-Z]* *//p"
}

has_key() { wine reg query "${key[$1]}" /reg:64 >/dev/null 2>&1; }

# A shortcut's texts (UTF-16: the ASCII letters with their zero bytes dropped).
shortcut_text() { tr -d '\0' <"${menu[$1]}/$2"; }

# only KIND: exactly one installation, of KIND: its files, shortcuts and
# key, and nothing of the other kind.
only() {
    local kind other file shortcut
    for kind in AllUsers CurrentUser; do
        if [ "$kind" = "$1" ]; then
            for file in "${FILES[@]}"; do
                [ -f "${folder[$kind]}/$file" ] || fail "$kind: no $file in ${folder[$kind]}"
            done
            for shortcut in "${SHORTCUTS[@]}"; do
                [ -f "${menu[$kind]}/$shortcut" ] || fail "$kind: no Start-menu entry $shortcut"
            done
            has_key "$kind" || fail "$kind: no Uninstall key"
        else
            other=$kind
            [ ! -e "${folder[$other]}" ] || fail "a second copy, $other, beside $1: ${folder[$other]}"
            for shortcut in "${SHORTCUTS[@]}"; do
                [ ! -e "${menu[$other]}/$shortcut" ] || fail "a second Start-menu entry, $other's $shortcut"
            done
            ! has_key "$other" || fail "a second Uninstall key, $other's, beside $1's"
        fi
    done
}

# Runs the uninstaller of kind $1 silently, as its key states it
# ("PROGRAM" ARGUMENTS).
uninstall() {
    local command uninstaller arguments
    command=$(key_value "$1" QuietUninstallString)
    [ -n "$command" ] || fail "$1: Uninstall key without QuietUninstallString"
    uninstaller=${command#\"}
    uninstaller=${uninstaller%%\"*}
    read -ra arguments <<<"${command##*\" }"
    wine "$uninstaller" "${arguments[@]}"
    wineserver -w
}

none_left() {
    local kind shortcut
    for kind in AllUsers CurrentUser; do
        [ ! -e "${folder[$kind]}" ] || fail "the uninstaller left ${folder[$kind]}"
        for shortcut in "${SHORTCUTS[@]}"; do
            [ ! -e "${menu[$kind]}/$shortcut" ] || fail "the uninstaller left $kind's $shortcut"
        done
        ! has_key "$kind" || fail "the uninstaller left $kind's Uninstall key"
    done
}

uninstall_all() {
    local kind
    for kind in AllUsers CurrentUser; do
        if has_key "$kind"; then uninstall "$kind"; fi
    done
    none_left
}

# Waits for the main window, clicks "Save config. and exit" and waits
# until the program has ended.
save_and_exit() {
    local main
    main=$(window_named '^FTK2ZEF ver\. 1\.0$')
    xdotool windowfocus --sync "$main" mousemove --window "$main" 220 506 click 1
    window_gone '^FTK2ZEF ver\. 1\.0$'
    wineserver -w
}

# --- Installed silently for anyone: what it puts where.
wine "$setup" /S
wineserver -w
only AllUsers
shortcut_text AllUsers FTK2ZEF.lnk | grep -aq '%USERPROFILE%' \
    || fail "the shortcut does not start in %USERPROFILE%"
shortcut_text AllUsers FTK2ZEF.lnk | grep -aqF 'Fotrakon data files to ZEFORA records' \
    || fail "the shortcut has no description"
[ "$(key_value AllUsers DisplayName)" = FTK2ZEF ] || fail "Uninstall key: DisplayName '$(key_value AllUsers DisplayName)'"
[ "$(key_value AllUsers DisplayVersion)" = "$version" ] || fail "Uninstall key: DisplayVersion '$(key_value AllUsers DisplayVersion)'"
[ "$(key_value AllUsers Publisher)" = "FTK2ZEF developers" ] || fail "Uninstall key: Publisher '$(key_value AllUsers Publisher)'"
[ "$(key_value AllUsers DisplayIcon)" = 'C:\Program Files\FTK2ZEF\FTK2ZEF.exe,0' ] \
    || fail "Uninstall key: DisplayIcon '$(key_value AllUsers DisplayIcon)'"
# The size in KiB of what it installed (reg.exe prints it in hexadecimal).
size=$(key_value AllUsers EstimatedSize)
[ -n "$size" ] || fail "Uninstall key: no EstimatedSize"
bytes=$(cd "${folder[AllUsers]}" && stat -c %s "${FILES[@]}" | awk '{ sum += $1 } END { print sum }')
[ $((size)) -eq $((bytes / 1024)) ] || fail "Uninstall key: EstimatedSize $((size)) KiB, installed $bytes bytes"

# The window from the shortcut: no init.cfg in the profile folder yet, so
# the box says so first; "Save config. and exit" then writes one there.
[ ! -e "$profile/init.cfg" ] || fail "a fresh prefix already has an init.cfg"
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\FTK2ZEF.lnk' \
    >"$work/program.log" 2>&1 &
app_pid=$!
box=$(window_named '^Error$')
xdotool windowfocus --sync "$box" key Return
save_and_exit
stop_processes $app_pid
app_pid=''
[ -f "$profile/init.cfg" ] || fail "\"Save config. and exit\" wrote no init.cfg into the profile folder"

# The console from its shortcut: in the profile folder, the converter
# found on its PATH and naming itself in its help.
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\FTK2ZEF command line.lnk' \
    >"$work/console.log" 2>&1 &
app_pid=$!
console=$(window_named 'cmd\.exe$')
xdotool windowfocus --sync "$console" type --delay 20 'ftk2zef-convert --help > help.txt'
xdotool key Return
xdotool type --delay 20 exit
xdotool key Return
window_gone 'cmd\.exe$'
stop_processes $app_pid
app_pid=''
[ "$(head -n1 "$profile/help.txt" | tr -d '\r')" = "Usage: ftk2zef-convert [options] INPUT OUTPUT" ] \
    || fail "the console's ftk2zef-convert --help in the profile folder: $(head -c 200 "$profile/help.txt" 2>&1)"
rm "$profile/help.txt"

# --- Every pair of kinds, silently: one copy, of the second kind. Given no
# kind, the setup keeps the one installed.
for first in AllUsers CurrentUser; do
    for second in AllUsers CurrentUser; do
        uninstall_all
        wine "$setup" /S "/$first"
        wineserver -w
        only "$first"
        wine "$setup" /S "/$second"
        wineserver -w
        only "$second"
        wine "$setup" /S
        wineserver -w
        only "$second"
    done
done

# --- Through the pages, every pair of kinds: the users page proposes the
# kind installed (Return takes it), Alt+A or Alt+J chooses the other. The
# last page, with "Run FTK2ZEF" ticked as it comes, starts the program in
# the profile folder: with no init.cfg there the box says so first.
# through_pages KIND KEY: installs KIND through the pages, KEY on the users page.
through_pages() {
    local page
    rm -f "$profile/init.cfg"
    touch "$work/started"
    wine "$setup" >"$work/setup.log" 2>&1 &
    app_pid=$!
    page=$(window_named '^FTK2ZEF [0-9.]* Setup')
    xdotool windowfocus --sync "$page" key Return # the licence: I Agree
    sleep 0.5
    xdotool key "$2"
    sleep 0.5
    xdotool key Return # the users: Next
    sleep 0.5
    xdotool key Return # the folder: Install
    # Installed once a new uninstaller is there and the key names its
    # folder; the last page follows at once.
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        [ "${folder[$1]}/uninstall.exe" -nt "$work/started" ] &&
            [ -n "$(key_value "$1" EstimatedSize)" ] && break
        sleep 0.1
    done
    sleep 1
    xdotool windowfocus --sync "$page" key Return # Finish
    window_gone '^FTK2ZEF [0-9.]* Setup'
    wait "$app_pid" || fail "the setup through its pages ended with status $?"
    app_pid=''
    box=$(window_named '^Error$')
    xdotool windowfocus --sync "$box" key Return
    save_and_exit
    [ -f "$profile/init.cfg" ] || fail "the program started from the last page wrote no init.cfg into the profile folder"
    local kind
    for kind in AllUsers CurrentUser; do
        [ ! -e "${folder[$kind]}/init.cfg" ] || fail "the program started from the last page wrote init.cfg into ${folder[$kind]}"
    done
}
declare -A choose=([AllUsers]=alt+a [CurrentUser]=alt+j)
for first in AllUsers CurrentUser; do
    for second in AllUsers CurrentUser; do
        uninstall_all
        wine "$setup" /S "/$first"
        wineserver -w
        if [ "$second" = "$first" ]; then
            through_pages "$second" Return
        else
            through_pages "$second" "${choose[$second]}"
        fi
        only "$second"
    done
done

# --- Uninstalled: nothing left but the user's init.cfg.
uninstall_all
[ -f "$profile/init.cfg" ] || fail "the uninstaller removed the user's init.cfg"
echo "PASS"
