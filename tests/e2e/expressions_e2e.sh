#!/usr/bin/env bash
# The real program's emoji suggestions: ":smi" typed in the open channel lists emoji above the
# composer (kept as a screenshot); Tab puts the highlighted one in with a space, and the message
# sent with Enter reaches the server with the emoji character in it.
# Usage: expressions_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'

xdotool type --delay 30 "gg :smi"
sleep 1
screenshot emoji-suggestions.png
xdotool key Tab
xdotool type --delay 30 "all"
xdotool key Return
wait_for 20 "message with the emoji at the server" has_line server "message [0-9]* in [0-9]*: gg 😄 all\$"

echo "e2e: an emoji picked from the suggestions was sent; screenshot $artefacts/emoji-suggestions.png"
