#!/usr/bin/env bash
# The real program's profiles: a click on an author's avatar in the open channel opens that
# person's card (the client asks the server what it shares with them), whose button opens the
# full profile with the person's showcase; then the own profile
# editor opens from the settings, the bio grows by a sentence typed with real keys while the
# preview shows it, and Save sends it. Keeps screenshots of the card, the full profile and the
# editor.
# Usage: profiles_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
sleep 1

# The avatars stand in the chat's left gutter, one beside the first message of each group.
opened_card() { grep -q "GET /api/v1/people/" "$work/requests.log"; }
for y in $(seq 130 24 620); do
    xdotool mousemove --window "$window" 390 "$y" click 1
    sleep 0.3
    if opened_card; then break; fi
done
opened_card || fail "no card opened from the chat's avatars"
person=$(sed -n 's|^GET /api/v1/people/\([0-9]*\)$|\1|p' "$work/requests.log" | head -n 1)
sleep 0.5
screenshot profiles-card.png

# The card's showcase button, under its shared line, closes the card and opens the full profile.
xdotool mousemove --window "$window" 587 385 click 1
wait_for 10 "full profile" has_line client 'the dialog "Profile of .*" stands at'
sleep 1
screenshot profiles-full-profile.png
xdotool key Escape
wait_for 10 "full profile closed" has_line client 'the dialog "Profile of .*" closed'

# The settings from the gear at the bottom of the sidebar, then "Edit profile" on its first page.
xdotool mousemove --window "$window" 319 720 click 1
sleep 1.5
xdotool mousemove --window "$window" 327 328 click 1
sleep 1.5
# The bio field inside the preview: the text goes at its end.
xdotool mousemove --window "$window" 507 452 click 1
xdotool key ctrl+End
xdotool type --delay 30 " See you at nine."
sleep 0.5
screenshot profiles-editor.png
# Save on the bar at the bottom.
xdotool mousemove --window "$window" 1117 686 click 1
wait_for 20 "the bio sent" has_line requests 'PATCH /api/v1/me$'
sleep 0.5
screenshot profiles-saved.png
echo "e2e: the card of $person opened from the chat; the bio was saved; screenshots in $artefacts"
