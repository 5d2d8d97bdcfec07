#!/usr/bin/env bash
# Validates a menu entry with desktop-file-validate and fails on any of its
# findings, the hints too (two main categories show the entry twice in some
# menus, yet are only a hint).
#
# usage: desktop_entry.sh <entry.desktop>
set -euo pipefail

findings=$(desktop-file-validate "$1" 2>&1) || { echo "$findings" >&2; exit 1; }
if [ -n "$findings" ]; then
    echo "$findings" >&2
    echo "FAIL: desktop-file-validate has findings on $1" >&2
    exit 1
fi
echo "PASS: desktop-file-validate finds nothing in $1"
