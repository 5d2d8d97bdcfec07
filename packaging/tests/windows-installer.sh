#!/usr/bin/env bash
# The Windows installer in a fresh wine prefix, as a user would meet it:
# installed silently (/S), the programs in Program Files, the Start-menu
# shortcut and the Uninstall key with name, version, publisher and icon;
# the window started from the shortcut, in the user's profile folder, where
# "Save config. and exit" writes init.cfg; then uninstalled silently: the
# files, the shortcut and the key are gone, the user's init.cfg stays.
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
folder="$drive_c/Program Files/FTK2ZEF"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/FTK2ZEF.lnk"
profile="$drive_c/users/$(id -un)"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\FTK2ZEF'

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

# The value of $1 under the Uninstall key, as reg.exe prints it.
key_value() {
    wine reg query "$key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' \
        | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}

wine "$setup" /S
wineserver -w
for file in FTK2ZEF.exe ftk2zef-convert.exe LICENSE.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the installer did not put $file into Program Files"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# It starts the window in each user's own profile folder.
# (Its texts are UTF-16: the ASCII letters with their zero bytes dropped.)
tr -d '\0' <"$shortcut" | grep -aq '%USERPROFILE%' \
    || fail "the shortcut does not start in %USERPROFILE%"
[ "$(key_value DisplayName)" = FTK2ZEF ] || fail "Uninstall key: DisplayName '$(key_value DisplayName)'"
[ "$(key_value DisplayVersion)" = "$version" ] || fail "Uninstall key: DisplayVersion '$(key_value DisplayVersion)'"
[ "$(key_value Publisher)" = "FTK2ZEF developers" ] || fail "Uninstall key: Publisher '$(key_value Publisher)'"
[ "$(key_value DisplayIcon)" = 'C:\Program Files\FTK2ZEF\FTK2ZEF.exe,0' ] \
    || fail "Uninstall key: DisplayIcon '$(key_value DisplayIcon)'"
uninstall=$(key_value QuietUninstallString)
[ -n "$uninstall" ] || fail "Uninstall key: no QuietUninstallString"

# The window from the shortcut: no init.cfg in the profile folder yet, so
# the box says so first; "Save config. and exit" then writes one there.
[ ! -e "$profile/init.cfg" ] || fail "a fresh prefix already has an init.cfg"
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\FTK2ZEF.lnk' \
    >"$work/program.log" 2>&1 &
app_pid=$!
box=$(window_named '^Error$')
xdotool windowfocus --sync "$box" key Return
main=$(window_named '^FTK2ZEF ver\. 1\.0$')
xdotool windowfocus --sync "$main" mousemove --window "$main" 220 506 click 1
for _ in $(seq $((WAIT_SECONDS * 10))); do
    [ -z "$(xdotool search --onlyvisible --name '^FTK2ZEF ver\. 1\.0$' 2>/dev/null)" ] && break
    sleep 0.1
done
wineserver -w
stop_processes $app_pid
app_pid=''
[ -f "$profile/init.cfg" ] || fail "\"Save config. and exit\" wrote no init.cfg into the profile folder"

# The uninstaller as the key states it ("PROGRAM" ARGUMENTS), silently.
uninstaller=${uninstall#\"}
uninstaller=${uninstaller%%\"*}
read -ra arguments <<<"${uninstall##*\" }"
wine "$uninstaller" "${arguments[@]}"
wineserver -w
for file in FTK2ZEF.exe ftk2zef-convert.exe LICENSE.txt uninstall.exe; do
    [ ! -e "$folder/$file" ] || fail "the uninstaller left $file"
done
[ ! -e "$folder" ] || fail "the uninstaller left the program's folder"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
! wine reg query "$key" /reg:64 >/dev/null 2>&1 || fail "the uninstaller left the Uninstall key"
[ -f "$profile/init.cfg" ] || fail "the uninstaller removed the user's init.cfg"
echo "PASS"
