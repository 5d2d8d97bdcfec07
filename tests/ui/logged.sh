#!/usr/bin/env bash
# Runs a Qt Test program under wine (the command line given) with its log
# in a file, then prints the log and ends with the program's status: Qt
# Test there writes nothing to standard output.
#
# usage: logged.sh wine PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
log=$(mktemp)
status=0
# The file by its name on wine's drive Z:, which is the root.
"$@" -o "Z:${log//\//\\},txt" || status=$?
cat "$log"
rm -f "$log"
exit "$status"
