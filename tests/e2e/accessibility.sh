#!/usr/bin/env bash
# What a screen reader learns of the real program through the desktop's
# accessibility bus (AT-SPI, under a private D-Bus session and Xvfb): each
# control's name and description, and the help window's text, as listed in
# the fixture accessible-names.txt (one "role|name|description" or
# "content|text" line each).
#
# usage: accessibility.sh <FTK2ZEF binary> <fixtures folder>
# Exit status 77 (a skip) when no X server can be started here.
set -euo pipefail

readonly MAIN_TITLE='^FTK2ZEF ver\. 1\.0$'
readonly BUS_WAIT_SECONDS=20 # longest wait for the program on the bus

program=$(realpath "$1")
fixtures=$(realpath "$2")
tree=$(dirname "$(realpath "$0")")/accessible_tree.py
# shellcheck source=windows.sh
. "$(dirname "$0")/windows.sh"

# The system's Python, which has the AT-SPI bindings (not one a user put first).
readonly PYTHON=/usr/bin/python3
"$PYTHON" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed (scripts/test installs it)"
need_tools xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher

# Everything below runs inside a D-Bus session of its own, which starts the
# accessibility bus when it is first asked for.
if [ -z "${FTK2ZEF_IN_SESSION:-}" ]; then
    FTK2ZEF_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=''
app_pid=''
cleanup() {
    stop_processes $app_pid $xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb_or_skip "$work"

cd "$work"
printf '%s\r\n' in.dat out.txt 2 'CH Cyg' A V AO no 0.000 >init.cfg
# Qt speaks to the bus only when told a screen reader listens.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
app_pid=$!
main=$(window_named "$MAIN_TITLE")
click 170 459 # "Help"
window_named '^Info$' >/dev/null

"$PYTHON" "$tree" FTK2ZEF "$BUS_WAIT_SECONDS" >"$work/tree.txt" 2>"$work/tree.err" \
    || fail "the accessibility bus did not show the program: $(cat "$work/tree.err")"
missing=0
while IFS= read -r line; do
    if ! grep -Fxq -- "$line" "$work/tree.txt"; then
        echo "missing on the bus: $line" >&2
        missing=$((missing + 1))
    fi
done <"$fixtures/accessible-names.txt"
if [ "$missing" -gt 0 ]; then
    echo "what the bus showed:" >&2
    cat "$work/tree.txt" >&2
    fail "$missing names missing on the accessibility bus"
fi
echo PASS
