#!/usr/bin/env bash
# Makes the UTF-8 locales of the languages named (cs_CZ, ru_RU, ...) into
# DIR with localedef, for LOCPATH: wine takes a program's ANSI code page
# from its locale, and the system's own locales are left as they are.
#
# usage: locales.sh DIR LANGUAGE_TERRITORY...
set -euo pipefail
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
    # localedef ends with 1 on a mere warning: the locale's folder tells.
    localedef -i "$name" -f UTF-8 "$dir/$name.UTF-8" 2>"$dir/$name.log" || true
    [ -f "$dir/$name.UTF-8/LC_CTYPE" ] || { cat "$dir/$name.log" >&2; exit 1; }
done
echo "made: $*"
