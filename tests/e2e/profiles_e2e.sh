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
# The avatars stand in the chat's left gutter, one beside the first message of each group; the
# chat draws its messages itself, so the gutter is tried from the top, each click given a moment
# to open a card, and only a card's request counts.
opened_card() { grep -q "GET /api/v1/people/" "$work/requests.log"; }
for y in $(seq 130 24 620); do
    xdotool mousemove --window "$window" 390 "$y" click 1
    poll 1 opened_card && break
done
opened_card || fail "no card opened from the chat's avatars"
person=$(sed -n 's|^GET /api/v1/people/\([0-9]*\)$|\1|p' "$work/requests.log" | head -n 1)
wait_for 20 "the card's button" find_control_matching '^(View showcase|Open profile)$' Button
screenshot profiles-card.png
# The card's button closes the card and opens the full profile; a press on a card still settling
# under the sanitizers can miss, so it is pressed again while the card stays.
for _ in 1 2 3; do
    xdotool mousemove "$cx" "$cy" click 1
    poll 5 has_line client 'the dialog "Profile of .*" stands at' && break
    find_control_matching '^(View showcase|Open profile)$' Button || break
done
wait_for 20 "full profile" has_line client 'the dialog "Profile of .*" stands at'
screenshot profiles-full-profile.png
xdotool key Escape
wait_for 20 "full profile closed" has_line client 'the dialog "Profile of .*" closed'
# The settings from the own panel, then "Edit profile" on their first page.
click_control "Settings" Button
click_control "Edit profile" Button
# The bio field inside the preview: the text goes at its end.
click_control "Tap to tell about yourself"
wait_focused "Tap to tell about yourself"
xdotool key ctrl+End
xdotool type --delay 30 " See you at nine."
wait_for 20 "the change on the save bar" find_control "Save" Button
screenshot profiles-editor.png
click_control "Save" Button
wait_for 20 "the bio sent" has_line requests 'PATCH /api/v1/me$'
wait_for 20 "the save bar gone" no_control "Save" Button
screenshot profiles-saved.png
echo "e2e: the card of $person opened from the chat; the bio was saved; screenshots in $artefacts"
