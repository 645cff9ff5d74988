#!/usr/bin/env bash
# The real program against the dev server on a virtual display: signs in, types a message into
# the open channel with real key events and sends it with Enter, checks from the server's side
# that it arrived (and was told back on the gateway, since only a delivered message can be
# edited), then edits it with Up and Enter and checks the edit arrived; keeps a screenshot.
# Usage: composer_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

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

# Up on the empty composer opens my last delivered message; the caret is at its end. The
# server logs the message before its answer reaches the client, so wait for the client to hold
# the server's copy in place of its pending one.
wait_for 20 "delivered message in the client" has_line client "message $id in $channel delivered\$"
xdotool key Up
xdotool key End
xdotool type --delay 30 " (edited)"
xdotool key Return
wait_for 20 "edit at the server" has_line requests "PATCH /api/v1/channels/$channel/messages/$id\$"
wait_for 20 "the edited text at the server" has_line server "edit $id in $channel: $text (edited)\$"

screenshot composer.png
echo "e2e: sent message $id in $channel, edited it; screenshot $artefacts/composer.png"
