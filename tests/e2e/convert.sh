#!/usr/bin/env bash
# Drives the real window program under a private Xvfb the way a user would:
# types into the fields, clicks "Convert", answers the message boxes by key,
# and compares the output file and init.cfg byte for byte. With "openbox",
# the windows are framed by openbox, and the test also checks that a box
# and the input file chooser come above the help window (which stays on
# top), and that the box has a dialog's frame.
#
# usage: convert.sh <FTK2ZEF binary> <fixtures folder> [openbox]
# Exit status 77 (a skip) when no X server can be started here.
set -euo pipefail

readonly EXIT_WAIT_SECONDS=10   # longest wait for the program to end
readonly MAIN_TITLE='^FTK2ZEF ver\. 1\.0$'

program=$(realpath "$1")
fixtures=$(realpath "$2")
window_manager=${3:-}
# shellcheck source=windows.sh
. "$(dirname "$0")/windows.sh"

need_tools xdotool xprop timeout cmp ${window_manager}

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=''
wm_pid=''
app_pid=''
cleanup() {
    # Whatever way the test ends, leave no program and no X server behind.
    stop_processes $app_pid $wm_pid $xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb_or_skip "$work"
if [ "$window_manager" = openbox ]; then
    start_openbox "$work" || fail "openbox did not start"
fi

# The main window keeps its outer size of 369 x 554, frame included: its
# client area is no larger (once the window system has framed it).
readonly MAIN_OUTER_WIDTH=369 MAIN_OUTER_HEIGHT=554
expect_main_size() {
    local WIDTH HEIGHT
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
        if [ "${WIDTH:-0}" -gt 0 ] && [ "$WIDTH" -le "$MAIN_OUTER_WIDTH" ] &&
            [ "${HEIGHT:-0}" -gt 0 ] && [ "$HEIGHT" -le "$MAIN_OUTER_HEIGHT" ]; then
            return 0
        fi
        sleep 0.1
    done
    fail "the main window is ${WIDTH:-?} x ${HEIGHT:-?}, larger than its outer size" \
        "$MAIN_OUTER_WIDTH x $MAIN_OUTER_HEIGHT"
}

expect_same() {
    cmp -- "$1" "$2" || {
        echo "expected:" >&2; od -c "$1" | head -n 40 >&2
        echo "got:" >&2; od -c "$2" | head -n 40 >&2
        fail "$2 differs from $(basename "$1")"
    }
}

expect_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended; it should have stayed open"
    [ -n "$(windows_named "$MAIN_TITLE")" ] || fail "the main window closed"
}

# Where the fields are, in client coordinates of the main window: a few
# pixels inside each control of the window's fixed layout.
readonly EINPFN=(42 56) EOUTFN=(42 112) EC1=(116 172)
readonly CABSPHOT=(56 234) ECOMPMAG=(255 255)
readonly ESTARNAME=(146 329) ECOMPDESC=(146 361) EDETECTOR=(146 393) EOBSABBREV=(146 425)
readonly BSUBMIT=(85 506) BHELP=(170 459) BINP=(300 58)

# The position, from the bottom, of window $1 (a decimal id) in the window
# manager's stacking order; empty when it is not listed.
stacking_place() {
    xprop -root -notype _NET_CLIENT_LIST_STACKING | tr -s ' ,#' '\n' | grep '^0x' \
        | grep -n -x "$(printf '0x%x' "$1")" | cut -d: -f1
}

# Checks that the window titled $1 is above the help window ($info) in the
# window manager's stacking order, not hidden behind it.
expect_above_help() {
    local shown shown_place info_place
    shown=$(window_named "^$1\$")
    shown_place=$(stacking_place "$shown") info_place=$(stacking_place "$info")
    [ -n "$shown_place" ] && [ -n "$info_place" ] || fail "the $1 window or the help window is not stacked"
    [ "$shown_place" -gt "$info_place" ] || fail "the $1 window is below the help window"
}

# Checks that the box titled $1 is framed as a dialog by the window manager:
# it may be closed and moved, but neither resized nor maximised.
expect_dialog_frame() {
    local box actions
    box=$(window_named "^$1\$")
    actions=$(xprop -id "$box" -notype _NET_WM_ALLOWED_ACTIONS)
    for action in CLOSE MOVE; do
        grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "the $1 box cannot $action: $actions"
    done
    for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
        ! grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "the $1 box allows $action: $actions"
    done
}

# The program works in its current directory: the data file is found there
# and init.cfg is written there. There is no init.cfg yet.
cd "$work"
cp "$fixtures/chcyg.dat" .
"$program" >"$work/program.log" 2>&1 &
app_pid=$!

# Without init.cfg the program says so before its window appears.
window_named '^Error$' >/dev/null
[ -z "$window_manager" ] || expect_dialog_frame Error
[ -z "$(windows_named "$MAIN_TITLE")" ] \
    || fail "the main window showed before the box about the missing init.cfg"
answer Error Return
main=$(window_named "$MAIN_TITLE")
expect_main_size

fill "${EINPFN[@]}" chcyg.dat
fill "${EOUTFN[@]}" chcyg.zef
fill "${EC1[@]}" 4
click "${CABSPHOT[@]}"
fill "${ECOMPMAG[@]}" 10.5

# No star name yet: refused with an error box, nothing written.
click "${BSUBMIT[@]}"
answer Error Return
expect_running
[ ! -e chcyg.zef ] || fail "a refused conversion created the output file"
[ ! -e init.cfg ] || fail "a refused conversion saved init.cfg"

fill "${ESTARNAME[@]}" 'CH Cyg'
fill "${ECOMPDESC[@]}" A
fill "${EDETECTOR[@]}" V
fill "${EOBSABBREV[@]}" ''      # an empty observer becomes "--"

# A full conversion; "Yes" (Enter) on the summary keeps the window.
click "${BSUBMIT[@]}"
answer Confirm Return
expect_running
expect_same "$fixtures/expected-output.txt" chcyg.zef
expect_same "$fixtures/expected-init.cfg" init.cfg

# The help window, which stays on top.
click "${BHELP[@]}"
info=$(window_named '^Info$')
if [ -n "$window_manager" ]; then
    # A chooser comes above it (moved clear of "Choose"); Esc closes it.
    xdotool windowmove --sync "$info" 0 400
    click "${BINP[@]}"
    expect_above_help 'Input Data File'
    answer 'Input Data File' Escape
fi
# The help window over the middle of the screen, where the boxes come.
xdotool windowmove --sync "$info" 300 200

# Again onto the file that now exists: Y overwrites it, N on the summary
# ends the program. Spoil the file first so the check shows it was rewritten.
printf 'stale\r\n' >chcyg.zef
rm init.cfg
click "${BSUBMIT[@]}"
if [ -n "$window_manager" ]; then
    # The question is above the help window, not hidden behind it.
    expect_above_help Warning
    expect_dialog_frame Warning
fi
answer Warning y
answer Confirm n

for _ in $(seq $((EXIT_WAIT_SECONDS * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after No on the summary"
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" -eq 0 ] || fail "the program ended with exit status $status"

expect_same "$fixtures/expected-output.txt" chcyg.zef
expect_same "$fixtures/expected-init.cfg" init.cfg
echo "PASS"
