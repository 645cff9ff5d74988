#!/usr/bin/env bash
# Runs a command on a virtual display of its own, on a number the X server picks itself, so
# runs side by side never take each other's display.
set -euo pipefail
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
# The number is written once the server listens; a server that ended early says why.
while ! [ -s "$work/display" ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display")" "$@"
