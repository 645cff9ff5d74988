#!/usr/bin/env bash
# The real program's Partners tab: "Find a team" in the home sidebar, its "Partners" tab with the
# suggested person's card, a review liked, the person saved through the card's menu (the next one
# shows) and a play invite begun to the next one, then back on "Teams" the availability button set
# to "Looking now". Keeps screenshots of the card, of the next suggestion, of the invite and of the
# availability menu.
# Usage: partners_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
# More posts to /partners than `count`.
posted_more() { [ "$(grep -c 'POST /api/v1/partners' "$work/requests.log")" -gt "$1" ]; }
click_control "Direct messages" Button
click_control "Find a team"
wait_for 20 "the tabs" find_control "Partners"
click_control "Partners"
wait_for 20 "the suggested person" find_control "Ilya"
screenshot partners-card.png
# The reviews lie below the head, the facts and the message: the wheel brings them up.
find_control "Ilya"
xdotool mousemove "$cx" $((cy + 200))
for _ in $(seq 10); do
    poll 1 find_control "Like" && break
    xdotool click --repeat 3 --delay 20 5
done
wait_for 20 "the reviews" find_control "Like"
screenshot partners-reviews.png
click_control "Like"
wait_for 20 "the like" has_line requests 'POST /api/v1/partners'
likes=$(grep -c 'POST /api/v1/partners' "$work/requests.log")
screenshot partners-liked.png
xdotool click --repeat 30 --delay 10 4
wait_for 20 "the head again" find_control "More actions"
click_control "More actions"
wait_for 20 "the card's menu" find_control "Save"
poll 1 false || true
screenshot partners-menu.png
click_control "Save"
wait_for 20 "the save" posted_more "$likes"
wait_for 20 "the next suggestion" find_control "Noor"
screenshot partners-saved.png
# Message writes the person a play invite.
click_control "Message" Button
wait_for 20 "the play-invite composer" find_control "Invite to play"
# The picture only: the panel is given the moment it slides in.
poll 1 false || true
screenshot partners-invite.png
xdotool key Escape
wait_for 20 "the composer closed" no_control "Invite to play"
click_control "Teams"
wait_for 20 "the availability button" find_control "Open to play"
click_control "Open to play"
wait_for 20 "the availability menu" find_control "Looking now"
# The picture only: the menu's window is given a moment to be drawn once mapped.
poll 1 false || true
screenshot partners-availability.png
click_control "Looking now"
wait_for 20 "the looking-now label" find_control_matching "^Looking until [0-9][0-9]:[0-9][0-9]$"
screenshot partners-looking.png
echo "e2e: a review was liked, the person saved and availability set; screenshots in $artefacts"
