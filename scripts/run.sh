#!/usr/bin/env bash
# Installs what is missing, builds and starts the client. Unless TARVOLIN_SITE names a server,
# the client talks to the local dev server, which starts and stops with it; the dev server's
# lines (the sign-in codes among them) show here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -n "${TARVOLIN_SITE:-}" ]; then
    exec build/src/tarvolin "$@"
fi

log=$(mktemp)
build/tools/devserver/devserver --lively >"$log" 2>&1 &
server=$!
tail -n +1 -f "$log" &
follower=$!
trap 'kill "$server" "$follower" 2>/dev/null || true; rm -f "$log"' EXIT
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
TARVOLIN_SITE=$address TARVOLIN_DIRECT=$address build/src/tarvolin "$@"
