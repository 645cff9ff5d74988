#!/usr/bin/env bash
# Installs what is missing, builds the client and the dev server (nothing else) and starts the
# client. Unless TARVOLIN_SITE names a server, the client talks to the local dev server, which
# starts and stops with it; the dev server's lines (the sign-in codes among them) show here.
# Against the dev server the client keeps its sign-in and settings in a throw-away keyring of its
# own, as the tests do, holding only the settings of TARVOLIN_SETTINGS ("theme=dark locale=ru");
# TARVOLIN_DESKTOP_KEYRING=1 uses the desktop's keyring instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
TARVOLIN_TARGETS="tarvolin devserver" scripts/build.sh
# The build names where it put the program.
program=$(cat build/program-path)
if [ -n "${TARVOLIN_SITE:-}" ]; then
    exec "$program" "$@"
fi

log=$(mktemp)
build/tools/devserver/devserver --lively >"$log" 2>&1 &
server=$!
tail -n +1 -f "$log" &
follower=$!
trap 'kill "$server" "$follower" 2>/dev/null || true; rm -f "$log"' EXIT
trap 'exit 143' TERM INT HUP
address=""
for _ in $(seq 100); do
    address=$(sed -n 's/^devserver: listening on //p' "$log")
    [ -n "$address" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$address" ]; then
    echo "run: the dev server did not start" >&2
    exit 1
fi
client=(env "TARVOLIN_SITE=$address" "TARVOLIN_DIRECT=$address" "TARVOLIN_GIFS=$address/dev/gifs/api/v1/"
        "$program" "$@")
if [ -z "${TARVOLIN_DESKTOP_KEYRING:-}" ]; then
    # The throw-away keyring brings its own home and runtime folders; the display stays in reach.
    export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
    if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ]; then
        export WAYLAND_DISPLAY="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$WAYLAND_DISPLAY"
    fi
    client=(dbus-run-session -- scripts/with-keyring.sh scripts/with-settings.sh "${client[@]}")
fi
# The client runs in a process group of its own, so that a request to end this script (SIGTERM,
# or Ctrl+C here) reaches the program and the session around it; the dev server then goes too.
setsid "${client[@]}" &
client_pid=$!
trap 'kill -TERM -- "-$client_pid" 2>/dev/null || true' TERM INT HUP
status=0
while kill -0 "$client_pid" 2>/dev/null; do
    status=0
    wait "$client_pid" || status=$?
done
exit "$status"
