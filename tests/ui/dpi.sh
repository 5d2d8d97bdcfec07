#!/usr/bin/env bash
# Runs a Qt Test program under wine as logged.sh does, in a wine prefix of
# its own at DPI dots per inch, with a wine server of its own on the X
# server of $DISPLAY, ended afterwards.
#
# usage: dpi.sh PREFIX DPI wine PROGRAM.exe [ARGUMENTS...]
set -uo pipefail
. "$(dirname "$0")/../e2e/wine.sh"
use_wine_dpi "$1" "$2"
shift 2
status=0
bash "$(dirname "$0")/logged.sh" "$@" || status=$?
stop_wine_server
exit "$status"
