#!/usr/bin/env bash
# The real program's find-a-team page: home from the rail, "Find a team" in the home sidebar, the
# list narrowed to one game and to teams that take requests in the filters column, a team opened
# from its row, and its "Ask for a place" sends the team's "apply" command. Keeps screenshots of the page
# and of the request sent.
# Usage: teams_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
click_control "Direct messages" Button
click_control "Find a team"
wait_for 20 "the team list" has_line requests 'GET /api/v1/game-sessions?'
wait_for 20 "the filters" find_control "Right away"
screenshot teams-page.png
click_control "Ironwood Tactics" Client
wait_for 20 "the list of one game" has_line requests 'GET /api/v1/game-sessions?games=730003&'
click_control "Right away" Client
wait_for 20 "the list without open teams" has_line requests 'GET /api/v1/game-sessions?games=730003&.*open=false'
# A row of the list of one game, titled by the game, right of the filters column.
wait_for 20 "the found line" find_control_matching "^[0-9]+ teams$" StaticText
click_control_within "Ironwood Tactics" Client 600 200 680 560
click_control "Ask for a place" Button
wait_for 20 "the apply command" has_line requests 'POST /api/v1/game-sessions/[0-9]*/commands'
screenshot teams-applied.png
echo "e2e: a team was found with a filter and asked for a place; screenshots in $artefacts"
