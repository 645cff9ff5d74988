#!/usr/bin/env bash
# The real program makes a group: home, the "+" of the direct messages heading opens "New
# group", two friends are ticked from the keyboard, which brings the name field, a name is typed
# and "Create" is pressed; the server must receive the creation and the dialog close on the new
# group, which opens with its members panel. A screenshot of each step is kept.
# Usage: groups_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'

# Home sits at the top of the rail, under the 30-pixel title bar and 12 of space.
xdotool mousemove --window "$window" 36 $((30 + 12 + 24)) click 1
sleep 1
# The "+" at the end of the direct messages heading.
xdotool mousemove --window "$window" 327 145 click 1
wait_for 10 "the dialog \"New group\"" has_line client "the dialog \"New group\" stands at"
sleep 0.3
# The search field has the focus: the first two friends are ticked, then the name field comes.
xdotool key Tab space Tab space
sleep 0.2
xdotool key shift+Tab shift+Tab shift+Tab
xdotool type --delay 20 "Evening crew"
screenshot groups-new.png
# Back past the first element wraps to the last: "Create".
xdotool key shift+Tab space
wait_for 10 "the group's creation" has_line requests 'POST /api/v1/private-channels'
wait_for 10 "the dialog closing" has_line client "the dialog \"New group\" closed"
sleep 1
screenshot groups-created.png
echo "e2e: created $(grep -o 'POST /api/v1/private-channels.*' "$work/requests.log" | head -n 1)"
