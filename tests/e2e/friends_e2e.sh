#!/usr/bin/env bash
# The real program's friends page: home from the rail, a username typed with a leading "@" into
# the add-friend field with real keys, and Enter sends the request (the server knows no "@lena",
# so the success line under the field shows the "@" was left out). Keeps screenshots of the page
# before and after.
# Usage: friends_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
# Home, at the top of the rail.
click_control "Direct messages" Button
wait_for 20 "the add-friend field" find_control "Add a friend" EditableText
screenshot friends-page.png
click_control "Add a friend" EditableText
wait_focused "Add a friend" EditableText
xdotool type --delay 40 "@lena"
xdotool key Return
wait_for 20 "the friend request" has_line requests 'POST /api/v1/relationships$'
wait_for 20 "the line under the field" find_control "Request sent to Lena"
screenshot friends-request-sent.png
echo "e2e: a friend request to lena was sent from the friends page; screenshots in $artefacts"
