#!/usr/bin/env bash
# Builds the Debian packages once more, as another checkout would: the
# files git tracks copied into a temporary folder (another path, every file
# time new), on another file system than the checkout's where there is one
# (a tmpfs, as many systems keep /tmp), and scripts/package run there from
# scratch. Each package must be the same to the byte as the one given; a
# difference names the files that differ.
#
# usage: reproducible.sh <package.deb>...
set -euo pipefail

here=$(dirname "$(realpath "$0")")
top=$(realpath "$here/../..")
fail() { echo "FAIL: $*" >&2; exit 1; }

# A folder for the rebuild whose file system is another than the
# checkout's, and where programs may run (the build runs its own).
file_system() { stat -f -c %T "$1"; }
work=''
for base in /dev/shm "${TMPDIR:-/tmp}" /var/tmp; do
    [ -d "$base" ] && [ -w "$base" ] && [ "$(file_system "$base")" != "$(file_system "$top")" ] || continue
    work=$(mktemp -d "$base/ftk2zef-rebuild.XXXXXX")
    cp /bin/true "$work/probe" && "$work/probe" && rm "$work/probe" && break
    rm -rf "$work"
    work=''
done
[ -n "$work" ] || work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "built on $(file_system "$top"), rebuilt on $(file_system "$work")"
mkdir "$work/src"
# The checkout may be another user's (root testing a user's clone). tar -m:
# the copies get new times.
git -c safe.directory="$top" -C "$top" ls-files -z \
    | tar -C "$top" --null -T - -cf - | tar -C "$work/src" -xmf -
# The rebuild in the copy's own build folder, whatever the caller's is.
(unset BUILD_DIR && "$work/src/scripts/package" >"$work/package.log" 2>&1) \
    || { cat "$work/package.log" >&2; fail "scripts/package failed in the copy"; }
rebuilt=$(cmake -DPRESET=package -P "$work/src/cmake/presetfolder.cmake")

status=0
for deb in "$@"; do
    name=$(basename "$deb")
    again=$work/src/$rebuilt/$name
    [ -f "$again" ] || fail "the rebuild made no $name"
    if cmp -s "$deb" "$again"; then
        echo "same: $(sha256sum <"$deb" | cut -c1-64)  $name"
        continue
    fi
    status=1
    echo "FAIL: $name differs from its rebuild:" >&2
    for side in first again; do
        mkdir -p "$work/$side/$name"
        source=$deb
        [ "$side" = first ] || source=$again
        dpkg-deb -R "$source" "$work/$side/$name"
        dpkg-deb -c "$source" >"$work/$side/$name.list"
    done
    diff -r "$work/first/$name" "$work/again/$name" >&2 || true
    diff "$work/first/$name.list" "$work/again/$name.list" >&2 || true
done
[ "$status" -eq 0 ] || exit 1
echo "PASS: $# packages the same to the byte when built again elsewhere"
