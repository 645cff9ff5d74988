#!/usr/bin/env bash
# The real program's find-a-team page: home from the rail, "Find a team" in the home sidebar, the
# teams that take people right away filtered out, and the side view's "Ask for a place" sends the
# team's "apply" command. Keeps screenshots of the page and of the request sent.
# Usage: teams_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
# Wide enough for the filters and the open team beside the list.
xdotool windowsize "$window" 1600 860
click_control "Direct messages" Button
click_control "Find a team"
wait_for 20 "the team list" has_line requests 'GET /api/v1/game-sessions?'
wait_for 20 "the filters" find_control "Right away"
screenshot teams-page.png
before=$(grep -c 'GET /api/v1/game-sessions?' "$work/requests.log")
click_control "Right away" Client
filtered() { (( $(grep -c 'GET /api/v1/game-sessions?.*open=false' "$work/requests.log") > 0 )); }
wait_for 20 "the list without open teams" filtered
click_control "Ask for a place" Button
wait_for 20 "the apply command" has_line requests 'POST /api/v1/game-sessions/[0-9]*/commands'
wait_for 20 "the answer shown" find_control "Withdraw the request" Button
screenshot teams-applied.png
echo "e2e: a team was found with a filter and asked for a place; screenshots in $artefacts (list loads before: $before)"
