#!/usr/bin/env bash
# The real program against the dev server on a virtual display: signs in, types a message into
# the open channel with real key events and sends it with Enter, checks from the server's side
# that it arrived (and was told back on the gateway, since only a delivered message can be
# edited), then edits it with Up and Enter and checks the edit arrived; keeps a screenshot.
# Usage: composer_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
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

# Typing anywhere in the pane starts writing in the composer.
text="hello from the composer"
xdotool type --delay 30 "$text"
xdotool key Return
wait_for 20 "message at the server" has_line server "message [0-9]* in [0-9]*: $text\$"
read -r id channel < <(sed -n "s/^devserver: message \([0-9]*\) in \([0-9]*\): $text\$/\1 \2/p" "$work/server.log" | tail -n 1)

# Up on the empty composer opens my last delivered message; the caret is at its end.
# The answer reaches the client a moment after the server logs the message; nothing on the
# server side tells when it has.
sleep 0.5
xdotool key Up
xdotool key End
xdotool type --delay 30 " (edited)"
xdotool key Return
wait_for 20 "edit at the server" has_line requests "PATCH /api/v1/channels/$channel/messages/$id\$"
wait_for 5 "the edited text at the server" has_line server "edit $id in $channel: $text (edited)\$"

xwd -root -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pnmtopng >"$artefacts/composer.png"
test -s "$artefacts/composer.png" || fail "no screenshot"
echo "e2e: sent message $id in $channel, edited it; screenshot $artefacts/composer.png"
