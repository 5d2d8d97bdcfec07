#!/usr/bin/env bash
# Makes the release once more, as another checkout would: the files git
# tracks copied into a temporary folder (another path, every file time
# new), and scripts/release run there from scratch (the static Qt of
# scripts/windows-qt is the machine's one cache). Every file of the given
# dist/ folder, SHA256SUMS among them, must be the same to the byte as its
# rebuild; a difference names the file, and for an .exe its headers'
# differences.
#
# usage: release-reproducible.sh <dist folder>
set -euo pipefail

dist=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
top=$(realpath "$here/../..")
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
# The checkout may be another user's (root testing a user's clone). tar -m:
# the copies get new times.
git -c safe.directory="$top" -C "$top" ls-files -z \
    | tar -C "$top" --null -T - -cf - | tar -C "$work/src" -xmf -
(unset BUILD_DIR && "$work/src/scripts/release" >"$work/release.log" 2>&1) \
    || { cat "$work/release.log" >&2; fail "scripts/release failed in the copy"; }

status=0 count=0
for file in "$dist"/*; do
    name=$(basename "$file")
    again=$work/src/dist/$name
    count=$((count + 1))
    [ -f "$again" ] || fail "the rebuild made no $name"
    if cmp -s "$file" "$again"; then
        echo "same: $(sha256sum <"$file" | cut -c1-64)  $name"
        continue
    fi
    status=1
    echo "FAIL: $name differs from its rebuild ($(cmp "$file" "$again" | head -n1))" >&2
    case $name in
    *.exe) diff <(x86_64-w64-mingw32-objdump -x "$file") <(x86_64-w64-mingw32-objdump -x "$again") \
        | head -n 20 >&2 || true ;;
    esac
done
[ "$(ls "$work/src/dist" | wc -l)" -eq "$count" ] || fail "the rebuild made other files: $(ls "$work/src/dist")"
[ "$status" -eq 0 ] || exit 1
echo "PASS: $count files the same to the byte when made again elsewhere"
