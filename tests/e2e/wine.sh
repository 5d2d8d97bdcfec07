# shellcheck shell=bash
# shellcheck shell=bash
# Sourced: what runs the Windows programs under wine here.
# use_wine_prefix DIR makes DIR the wine prefix of this shell and its
# children (created on first use, without the mono and gecko installers).
# Debian's wine 8 does not look into its own font folder, so its fonts
# ("MS Sans Serif" among them) go where Windows keeps them; a program that
# crashes ends without wine's crash dialog, which would wait for a click.
# with_xvfb COMMAND... runs the command with a private Xvfb as its display,
# for the windows of the programs it starts under wine.

use_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        ln -sf /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null 2>&1
        wineserver -w
    fi
}

# use_wine_dpi PREFIX DPI makes PREFIX (one of its own, made on first use)
# the wine prefix of this shell at DPI dots per inch, and starts its wine
# server and services on the X server of $DISPLAY: wine hands every program
# the screen and the dots per inch its server started with (and drops the
# QT_ variables, QT_SCALE_FACTOR among them, from a program's environment).
# stop_wine_server ends them.
use_wine_dpi() {
    use_wine_prefix "$1"
    stop_wine_server
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f \
        </dev/null >/dev/null 2>&1
    stop_wine_server
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

with_xvfb() {
    local dir status=0
    dir=$(mktemp -d)
    # shellcheck source=xvfb.sh
    . "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
    start_xvfb "$dir" || { rm -rf "$dir"; return 1; }
    # Qt under wine picks its Windows platform; the X one is the host's.
    ( unset QT_QPA_PLATFORM; "$@" ) || status=$?
    stop_processes "$xvfb_pid"
    rm -rf "$dir"
    return "$status"
}

# with_wine_server COMMAND... runs the command with the prefix's wine server
# and services already started, by none of the programs it runs: the
# program that started them would hand them its output, and ctest, waiting
# for that output to close, would count the program running (up to its
# timeout) until the last wine program of the run ended.
# A server of the prefix still running (a persistent one that an
# interrupted run left, or one whose last programs are ending) would refuse
# the new one, and waiting for it alone would wait for ever: it is ended
# first, with its programs, and every wait is bounded.
with_wine_server() {
    local status=0
    stop_wine_server
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    "$@" || status=$?
    stop_wine_server
    return "$status"
}

# Ends the prefix's wine server and its programs, if any, and waits until
# it is gone, at most 30 s (a server that hangs must not hang the run).
stop_wine_server() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 30 wineserver -w </dev/null >/dev/null 2>&1 || true
}
