# shellcheck shell=bash
# shellcheck disable=SC2154 # $main is set by the test that sources this file
# Sourced by the end-to-end tests: finding the program's windows by title,
# answering its boxes by key, clicking and typing into the main window
# (whose id is in $main). fail ends the test, with what the program wrote
# to $work/program.log.
readonly WAIT_SECONDS=10 # longest wait for any one window to come or go
readonly SKIP=77         # the exit status of a test that cannot run here

fail() {
    echo "FAIL: $*" >&2
    # What the program itself said, if it got that far.
    if [ -s "${work:-}/program.log" ]; then cat "$work/program.log" >&2; fi
    exit 1
}

# The ids of the visible windows whose titles match $1. xdotool gives up
# with an X error when a window vanishes while it walks the tree (a box
# closing, a frame the window manager drops): such a search is asked again.
windows_named() {
    local ids
    for _ in $(seq 20); do
        ids=$(xdotool search --onlyvisible --name "$1" 2>"$work/xdotool.err") || true
        if ! grep -q 'X Error' "$work/xdotool.err"; then
            printf '%s' "$ids"
            return 0
        fi
        sleep 0.05
    done
    fail "xdotool kept failing with X errors: $(head -n1 "$work/xdotool.err")"
}

# Prints the id of the visible window whose title matches $1, once it is there.
window_named() {
    local ids
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        ids=$(windows_named "$1")
        if [ -n "$ids" ]; then
            head -n1 <<<"$ids"
            return 0
        fi
        sleep 0.1
    done
    # What is on the screen instead, and where: a click may have gone astray.
    local shown="" id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        shown+="; $(xdotool getwindowname "$id" 2>/dev/null)"
        shown+=" $(xdotool getwindowgeometry "$id" 2>/dev/null | tail -n +2 | tr -s ' \n' ' ')"
    done
    fail "no window titled ${1//[\\^$]/} within $WAIT_SECONDS s (shown${shown:-: none})"
}

window_gone() {
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        [ -z "$(windows_named "$1")" ] && return 0
        sleep 0.1
    done
    fail "the window titled ${1//[\\^$]/} is still open after $WAIT_SECONDS s"
}

# Waits for the message box titled $1, answers it with the key $2 and waits
# until it has closed.
answer() {
    local title="^$1\$" box
    box=$(window_named "$title")
    xdotool windowfocus --sync "$box" key "$2"
    window_gone "$title"
}

# Clicks at client coordinates $1,$2 of the main window. No --sync on the
# move: it waits for the pointer to change place and so hangs when it is
# already there; the X server keeps the move and the click in order anyway.
click() {
    xdotool windowfocus --sync "$main" mousemove --window "$main" "$1" "$2" click 1
}

# Clicks into the edit at $1,$2 and replaces its text with $3.
fill() {
    click "$1" "$2"
    xdotool key ctrl+a BackSpace
    [ -z "$3" ] || xdotool type --delay 20 -- "$3"
}


# Fails unless each command named is installed; skips the test when there
# is no Xvfb to run the window in.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/test installs it)"
    done
    if ! command -v Xvfb >/dev/null; then
        echo "SKIP: Xvfb is not installed, so there is no X server to run the window in"
        exit $SKIP
    fi
}

# Starts the private Xvfb (start_xvfb DIR [SIZE]), or skips the test.
start_xvfb_or_skip() {
    if ! start_xvfb "$@"; then
        echo "SKIP: Xvfb did not start, so there is no X server to run the window in"
        exit $SKIP
    fi
}
