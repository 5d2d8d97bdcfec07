#!/usr/bin/env bash
# The window program answers --version and --help and ends with status 0
# before it needs a display: run here with none at all, and with Qt told to
# use X, which would stop the program if it tried to open one. Any other
# start without a display says that the program needs one and ends with
# status 1 (Qt alone would abort, status 134); a display that Qt opens
# without DISPLAY (Wayland, or Qt's offscreen platform, which the tests
# use) still gets the window.
#
# usage: information.sh <FTK2ZEF binary>
set -euo pipefail

readonly NO_DISPLAY='FTK2ZEF: cannot open a display: the window needs an X11 or Wayland display (DISPLAY, WAYLAND_DISPLAY)'
readonly RUNNING_SECONDS=3 # how long a program that got its window is let run

program=$(realpath "$1")
work=$(mktemp -d)
weston_pid=''
cleanup() {
    [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
failed() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect ARGUMENTS EXPECTED_STDOUT_FIRST_LINE
expect() {
    local args=$1 first=$2 status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
        "$program" $args >"$work/out" 2>"$work/err" </dev/null || status=$?
    if [ "$status" -ne 0 ] || [ "$(head -n1 "$work/out")" != "$first" ] || [ -s "$work/err" ]; then
        failed "FTK2ZEF $args: status $status, first line \"$(head -n1 "$work/out")\"" \
            "(expected 0, \"$first\"), stderr: $(head -c 300 "$work/err")"
    fi
}

expect --version 'FTK2ZEF 1.0'
expect --help 'Usage: FTK2ZEF [--help | --version]'
expect '-platform xcb --version' 'FTK2ZEF 1.0'
[ "$(wc -l <"$work/out")" -eq 1 ] || failed "--version printed more than one line"

# expect_no_display ARGUMENTS ENVIRONMENT...: the program started with
# those arguments in that environment says it needs a display, last, and
# ends with status 1.
expect_no_display() {
    local args=$1 status=0
    shift
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
        "$program" $args >"$work/out" 2>"$work/err" </dev/null) || status=$?
    if [ "$status" -ne 1 ] || [ "$(tail -n1 "$work/err")" != "$NO_DISPLAY" ] || [ -s "$work/out" ]; then
        failed "FTK2ZEF $args with ${*:-no display}: status $status (expected 1)," \
            "stderr: $(tail -c 400 "$work/err")"
    fi
}

expect_no_display --bogus
expect_no_display ''
expect_no_display --bogus QT_QPA_PLATFORM=xcb
expect_no_display '' DISPLAY=:"$((RANDOM + 1000))"
expect_no_display '' QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-such-display XDG_RUNTIME_DIR="$work"

# expect_window ENVIRONMENT...: the program started without DISPLAY in
# that environment gets its window (the box about the missing init.cfg):
# it is still running after a while.
expect_window() {
    local status=0
    mkdir -p "$work/start"
    (cd "$work/start" && env -u DISPLAY "$@" timeout "$RUNNING_SECONDS" "$program" \
        >"$work/out" 2>"$work/err" </dev/null) || status=$?
    [ "$status" -eq 124 ] || failed "FTK2ZEF with $*: ended with status $status," \
        "stderr: $(tail -c 400 "$work/err")"
}

expect_window -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen
# A Wayland compositor of its own, without any screen (weston's headless
# backend), with Qt's Wayland platform (Debian's qt6-wayland).
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --socket=wayland-test \
    --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$work/runtime/wayland-test" ] && break
    sleep 0.1
done
if [ -S "$work/runtime/wayland-test" ]; then
    expect_window XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
else
    failed "weston did not start: $(tail -c 400 "$work/weston.log")"
fi

[ "$failures" -eq 0 ] || exit 1
echo PASS
