#!/usr/bin/env bash
# The Windows window program's --version and --help in the console it was
# started from, under wine: cmd in a terminal (tmux) starts it the way cmd
# starts a window program on Windows (nohandles.exe: no standard handles),
# and the answer must show in that console. Started with no console
# (Explorer, or wine start from no terminal) it opens no console window.
#
# usage: console.sh FTK2ZEF.exe nohandles.exe
set -euo pipefail

readonly WAIT_SECONDS=30 # longest wait for an answer (wine's first start is slow)

program=$(winepath -w "$1") launcher=$(winepath -w "$2")
work=$(mktemp -d)
session=ftk2zef-console-$$
cleanup() {
    tmux -L "$session" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    tmux -L "$session" capture-pane -p -t "$session" 2>/dev/null | grep -v '^$' >&2 || true
    exit 1
}

# shows PATTERN: waits until a line of the console matches PATTERN (a
# basic regular expression) whole.
shows() {
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        tmux -L "$session" capture-pane -p -t "$session" | grep -qx -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
tmux -L "$session" new-session -d -s "$session" -x 160 -y 50 "wine cmd"
shows '.*>' || fail "cmd showed no prompt"
# answers ARGUMENT PATTERN: the program started with ARGUMENT shows a line
# that PATTERN matches.
answers() {
    tmux -L "$session" send-keys -t "$session" "cls" Enter
    tmux -L "$session" send-keys -t "$session" "\"$launcher\" \"$program\" $1" Enter
    shows "$2" || fail "FTK2ZEF $1 showed no \"$2\" in the console it was started from"
}
answers --version "FTK2ZEF 1.0"
answers --help 'Usage: FTK2ZEF \[--help | --version\]'

# From no console: the answer goes nowhere (the program ends with status 1,
# its output lost), and no window opens for it.
if [ -n "${DISPLAY:-}" ]; then
    before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort || true)
    wine start /wait "$program" --help </dev/null >/dev/null 2>&1 || true
    after=$(xdotool search --onlyvisible --name . 2>/dev/null | sort || true)
    [ "$before" = "$after" ] || fail "a window opened for FTK2ZEF --help started without a console"
fi
echo PASS
