#!/usr/bin/env bash
# The window program answers --version and --help and ends with status 0
# before it needs a display: run here with none at all, and with Qt told to
# use X, which would stop the program if it tried to open one.
#
# usage: information.sh <FTK2ZEF binary>
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect ARGUMENTS EXPECTED_STDOUT_FIRST_LINE
expect() {
    local args=$1 first=$2 status=0
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
        "$program" $args >"$work/out" 2>"$work/err" </dev/null || status=$?
    if [ "$status" -ne 0 ] || [ "$(head -n1 "$work/out")" != "$first" ] || [ -s "$work/err" ]; then
        echo "FAIL: FTK2ZEF $args: status $status, first line \"$(head -n1 "$work/out")\"" \
            "(expected 0, \"$first\"), stderr: $(head -c 300 "$work/err")" >&2
        failures=$((failures + 1))
    fi
}

expect --version 'FTK2ZEF 1.0'
expect --help 'Usage: FTK2ZEF [--help | --version]'
expect '-platform xcb --version' 'FTK2ZEF 1.0'
[ "$(wc -l <"$work/out")" -eq 1 ] || { echo "FAIL: --version printed more than one line" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo PASS
