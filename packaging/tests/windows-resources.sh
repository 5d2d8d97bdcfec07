#!/usr/bin/env bash
# The resources of a Windows program as Explorer, the task bar and the
# system's loader read them: the icon in every size from 16 to 256 pixels,
# the version information (product name, version, copyright, the file's own
# name), and the application manifest: Windows 10 and 11, long paths, the
# rights of whoever starts it, for the window program the DPI awareness Qt
# sets, and no code page of its own.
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

# The manifest: resource type 24 (RT_MANIFEST), name 1, as the loader
# takes it; one line, so that each element is found whole.
wrestool -x --raw --type=24 --name=1 "$program" 2>/dev/null | tr -s ' \r\n' ' ' >"$work/manifest" || true
[ -s "$work/manifest" ] || fail "no application manifest"
entries=('<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>'
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>')
if [ "$(basename "$program")" = FTK2ZEF.exe ]; then
    entries+=('>PerMonitorV2, PerMonitor</dpiAwareness>' '>true/pm</dpiAware>')
fi
for entry in "${entries[@]}"; do
    grep -qF "$entry" "$work/manifest" || fail "manifest without '$entry'"
done
! grep -q activeCodePage "$work/manifest" || fail "the manifest sets a code page of its own"
echo "PASS"
