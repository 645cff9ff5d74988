#!/usr/bin/env bash
# The real program against the dev server on a virtual display: signs in by typing the e-mail
# and the mailed code with real key events, checks from the server's side that the client
# identified on the gateway and opened the first server, opens the second one with a real click,
# and keeps a screenshot of the shell.
# Usage: sign_in_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
set -euo pipefail
program=$1
devserver=$2
artefacts=$3
mkdir -p "$artefacts"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*" >&2
    for log in server client requests; do
        [ -f "$work/$log.log" ] && { echo "--- $log"; tail -n 40 "$work/$log.log"; } >&2
    done
    exit 1
}

# Polls `condition` (a shell command) every 0.1 s for at most `seconds`.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 10))); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "no $what after ${seconds} s"
}
has_line() { grep -q -- "$2" "$work/$1.log" 2>/dev/null; }

# A display of our own on a free number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 "virtual display" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

"$devserver" --requests "$work/requests.log" >"$work/server.log" 2>&1 &
pids+=($!)
wait_for 10 "dev server" has_line server "listening on"
address=$(sed -n 's/^devserver: listening on //p' "$work/server.log")

TARVOLIN_SITE=$address TARVOLIN_DIRECT=$address QT_QPA_PLATFORM=xcb "$program" \
    >"$work/client.log" 2>&1 &
pids+=($!)
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Tarvolin$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 30 "client window" find_window
xdotool windowsize "$window" 1200 760
xdotool windowfocus --sync "$window"

# The sign-in page opens on the e-mail field; its window is mapped by now, and the page is drawn
# once the event loop has run.
xdotool type --delay 20 "demo@example.com"
xdotool key Return
wait_for 20 "mailed code" has_line server "code for demo@example.com"
code=$(sed -n 's/^devserver: code for demo@example.com: //p' "$work/server.log" | tail -n 1)
xdotool type --delay 40 "$code"

wait_for 20 "gateway identify" has_line requests "gateway identify"
wait_for 20 "READY" has_line requests "gateway ready "
read -r first second _ < <(sed -n 's/^gateway ready //p' "$work/requests.log" | head -n 1)
for path in "/api/v1/guilds/$first/members" "/api/v1/guilds/$first/expressions"; do
    wait_for 20 "GET $path" has_line requests "GET $path\$"
done
wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'

# The rail's second server, with a real click: below the 30-pixel title bar, the 12 of space,
# home and its divider, and the first server.
xdotool mousemove --window "$window" 36 $((30 + 12 + 56 * 2 + 9 + 24)) click 1
wait_for 20 "GET of the second server's members" has_line requests "GET /api/v1/guilds/$second/members\$"

xwd -root -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pnmtopng >"$artefacts/shell.png"
test -s "$artefacts/shell.png" || fail "no screenshot"
echo "e2e: signed in, identified, opened servers $first and $second; screenshot $artefacts/shell.png"
