#!/usr/bin/env bash
# Holds the manual page of ftk2zef-convert to the options the program really
# has: every option that --help lists has an entry of its own under OPTIONS,
# and the page names no option that --help does not list.
#
# usage: man_options.sh <ftk2zef-convert binary> <manual page>
set -euo pipefail

program=$1
page=$2

# The options a text names, one a line: words of one or two dashes and a
# letter, standing at the start or after a space, a bracket or a comma.
options_in() {
    grep -oE '(^|[][[:space:](,])--?[[:alpha:]][[:alnum:]-]*' | sed 's/^[^-]*//' | sort -u
}

# The page as a reader sees it, plain text in lines too long to break.
rendered=$(LC_ALL=C MANWIDTH=1000 man -l "$page")
# The entries of OPTIONS: their tags stand at the section's first indent.
entries=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$rendered" | grep -E '^ {7}-' || true)

help_options=$("$program" --help | options_in)
[ -n "$help_options" ] || { echo "FAIL: found no option in the output of --help" >&2; exit 1; }

undocumented=$(comm -23 <(echo "$help_options") <(options_in <<<"$entries"))
unknown=$(comm -13 <(echo "$help_options") <(options_in <<<"$rendered"))
status=0
if [ -n "$undocumented" ]; then
    echo "FAIL: options of --help without an entry under OPTIONS in $page:" $undocumented >&2
    status=1
fi
if [ -n "$unknown" ]; then
    echo "FAIL: $page names options that --help does not list:" $unknown >&2
    status=1
fi
[ "$status" -ne 0 ] || echo "PASS: $(wc -l <<<"$help_options") options, each with its entry"
exit $status
