#!/bin/sh
# start|stop WINESERVER WINE: readies the Wine prefix named by WINEPREFIX and
# keeps its server running for the tests, or ends it.
set -eu
action=$1 wineserver=$2 wine=$3
case $action in
start)
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p </dev/null >/dev/null 2>&1
    # The first start creates the prefix and its services; let that finish
    # here rather than inside a test.
    "$wine" wineboot --init </dev/null >/dev/null 2>&1
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
