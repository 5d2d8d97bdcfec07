#!/usr/bin/env bash
# Renders each manual page as man does for a reader and fails on any warning
# of the formatter (bad macros, lines that cannot be set), as lintian would.
#
# usage: man_pages.sh PAGE...
set -euo pipefail

status=0
for page in "$@"; do
    # The page's text to stdout, what groff says about it to stderr.
    if ! warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
                    man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || [ -n "$warnings" ]; then
        echo "FAIL: $page: ${warnings:-man could not render it}" >&2
        status=1
    elif ! LC_ALL=C man -l "$page" | grep -q '^NAME$'; then
        echo "FAIL: $page renders without a NAME section" >&2
        status=1
    fi
done
[ "$status" -ne 0 ] || echo "PASS: $# pages render without a warning"
exit $status
