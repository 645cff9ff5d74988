#!/usr/bin/env bash
# The real program's join requests: the demo account leads the team of the Night Raid server's
# Lobby, so the team search's panel of its room shows the requests waiting for an answer; "Accept"
# sends the team's "admit" command and the accepted asker moves to a held seat. Keeps screenshots
# of both.
# Usage: asks_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
click_control "Night Raid" Button
wait_for 20 "the server's channels" find_control "general" Button
# The voice rooms stand below the text channels.
xdotool mousemove "$(xdotool getwindowgeometry "$window" | awk '/Position/ { split($2, p, ","); print p[1] + 200 }')" 400
for _ in $(seq 20); do xdotool click 5; done
wait_for 20 "the Lobby" find_control "Lobby" Button
click_control "Lobby" Button
# The requests stand in the team search's panel, behind the room's games button.
wait_for 20 "the games button" find_control "Games" Button
click_control "Games" Button
wait_for 20 "the requests" find_control "Requests · 2"
screenshot asks-requests.png
admitted() { has_line requests 'POST /api/v1/game-sessions/[0-9]*/commands'; }
click_control_until "Accept" Button admitted
wait_for 20 "the admit command" admitted
wait_for 20 "the held seat" find_control "Connecting — shows in the room once in voice"
screenshot asks-admitted.png
echo "e2e: a join request was admitted in the team's room; screenshots in $artefacts"
