#!/usr/bin/env bash
# The resources of a Windows program as Explorer and the task bar read
# them: the icon in every size from 16 to 256 pixels, and the version
# information (product name, version, copyright, the file's own name).
#
# usage: windows-resources.sh PROGRAM.exe VERSION
set -euo pipefail

program=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $(basename "$program"): $*" >&2
    exit 1
}

# The icon group Windows shows for the file, rebuilt as an .ico.
wrestool -x --type=group_icon "$program" -o "$work/icon.ico" 2>/dev/null || true
[ -s "$work/icon.ico" ] || fail "no icon"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) .*/\1/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "icon sizes '$sizes'"

# The version information: UTF-16 texts, each name followed by its value,
# which read as one word once the zero bytes are dropped.
wrestool -x --raw --type=version "$program" | tr -d '\0' >"$work/version" ||
    fail "no version information"
for entry in "ProductNameFTK2ZEF" "ProductVersion$version" "FileVersion$version" \
    "OriginalFilename$(basename "$program")" "LegalCopyrightCopyright (C) "; do
    grep -aqF "$entry" "$work/version" || fail "version information without '$entry'"
done
echo "PASS"
