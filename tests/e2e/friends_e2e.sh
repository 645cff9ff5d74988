#!/usr/bin/env bash
# The real program's friends page: home from the rail, a username typed with a leading "@" into
# the add-friend field with real keys, and Enter sends the request (the server knows no "@lena",
# so the success line under the field shows the "@" was left out). Keeps screenshots of the page
# before and after.
# Usage: friends_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

# Home sits at the top of the rail, under the 30-pixel title bar.
xdotool mousemove --window "$window" 36 $((30 + 12 + 24)) click 1
sleep 1.5
screenshot friends-page.png
# The add-friend field, under the page's header and its tab chips.
xdotool mousemove --window "$window" 600 $((30 + 154)) click 1
sleep 0.3
xdotool type --delay 40 "@lena"
xdotool key Return
wait_for 20 "the friend request" has_line requests 'POST /api/v1/relationships$'
sleep 1
screenshot friends-request-sent.png
echo "e2e: a friend request to lena was sent from the friends page; screenshots in $artefacts"
