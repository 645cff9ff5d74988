#!/usr/bin/env bash
# The real program joins a server by invite: "Add a server" on the rail, over to the join form,
# an invite code typed with real keys, the server's card looked up and shown, then "Open server"
# (the demo account is on every server it has invites of); then a member of the list is timed out
# from its menu. Checks from the server's side that the code was looked up once and never joined
# and that the time-out arrived, and keeps screenshots of the card and the time-out dialog.
# Usage: servers_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
# The rail's last button adds a server; the dialog opens on creation.
click_control "Add a server" Button
wait_for 20 "the add-server dialog" has_line client 'the dialog "Create a server" stands at'
wait_for 20 "the way to the join form" find_control "Join a server" Button
screenshot servers-create.png
# "Join a server" under the creation form, then the code into the focused field and Enter.
click_control "Join a server" Button
wait_for 20 "the invite field" focus_on_role EditableText
xdotool type --delay 30 "raidnight"
xdotool key Return
wait_for 20 "the invite looked up" has_line requests 'GET /api/v1/invites/raidnight$'
wait_for 20 "the server's card" find_control "Open server" Button
screenshot servers-invite-card.png
# The card's main button: the account is on that server already, so it opens and joins nothing.
click_control "Open server" Button
wait_for 20 "the dialog closing" has_line client 'the dialog "[^"]*server" closed'
wait_for 20 "the member list" find_control "Ben" Button
screenshot servers-opened.png
looked_up=$(grep -c 'GET /api/v1/invites/raidnight$' "$work/requests.log")
[ "$looked_up" -eq 1 ] || fail "the invite was looked up $looked_up times"
! has_line requests 'POST /api/v1/invites/' || fail "the client joined a server it is on"
# A member of the list, Ben, by a right click: its menu's fourth entry times out (the popup itself
# draws nothing on a desktop without a compositor, so keys choose).
xdotool mousemove "$cx" "$cy" click 3
wait_for 20 "the member's menu" find_control "Time out" Client
xdotool key Down Down Down Down Return
wait_for 20 "the time-out dialog" has_line client 'the dialog "Time out [^"]*" stands at'
# The reason's field, clicked: X delivers the keys after the click.
click_control "Reason (optional)" Client
xdotool type --delay 30 "cool down"
screenshot servers-timeout.png
click_control "Time out" Button
wait_for 20 "the time-out at the server" has_line requests 'PUT /api/v1/guilds/[0-9]*/members/[0-9]*/timeout$'
wait_for 20 "the time-out dialog closing" has_line client 'the dialog "Time out [^"]*" closed'
screenshot servers-timed-out.png
echo "e2e: the invite's card showed and opened its server without joining; a member was timed out; screenshots in $artefacts"
