#!/usr/bin/env bash
# The real program makes a group: home, the "+" of the direct messages heading opens "New
# group", two friends are ticked from the keyboard, which brings the name field, a name is typed
# and "Create" is pressed; the server must receive the creation and the dialog close on the new
# group, which opens with its members panel. A screenshot of each step is kept.
# Usage: groups_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
click_control "Direct messages" Button
# The "+" at the right end of the direct messages heading, the second "Direct messages" after the
# rail's.
click_in_control "Direct messages" Button -26 mid 1 2
wait_for 20 "the dialog \"New group\"" has_line client "the dialog \"New group\" stands at"
# The search field has the focus: the first two friends are ticked, which brings the name field.
wait_for 20 "the focus in the search field" focus_on_role EditableText
xdotool key Tab space Tab space
wait_for 20 "the name field" find_control "Group name (optional)" EditableText
click_control "Group name (optional)" EditableText
wait_focused "Group name (optional)" EditableText
xdotool type --delay 20 "Evening crew"
screenshot groups-new.png
click_control "Create" Button
wait_for 20 "the group's creation" has_line requests 'POST /api/v1/private-channels'
wait_for 20 "the dialog closing" has_line client "the dialog \"New group\" closed"
wait_for 20 "the new group in the list" find_control "Evening crew"
screenshot groups-created.png
echo "e2e: created $(grep -o 'POST /api/v1/private-channels.*' "$work/requests.log" | head -n 1)"
