#!/usr/bin/env bash
# The real program's game library against the dev server: opened from the Games settings page by
# its "Library" row, searched by title, and a game picked, which opens that game's page. Keeps a
# screenshot of each step.
# Usage: library_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
click_control "Settings" Button
click_control "Games"
click_control "Library" Button
wait_for 20 "the library's load" has_line requests "GET /api/v1/me/games"
wait_for 20 "the library's search field" find_control "Search the library"
wait_for 20 "the library's games" find_control "Glasswing Rally" Button
# The dialog fades in.
sleep 0.5
screenshot library-own.png
click_control "Search the library"
xdotool type --delay 40 "gloom"
wait_for 20 "the other games filtered out" no_control "Glasswing Rally" Button
wait_for 20 "the game found" find_control "Gloomhaven Lanes" Button
screenshot library-search.png
click_control "Gloomhaven Lanes" Button
wait_for 20 "the game's page" has_line requests "GET /api/v1/games/7[0-9]*$"
wait_for 20 "the game's page on screen" find_control "Game Gloomhaven Lanes"
sleep 0.5
screenshot library-game.png
echo "e2e: the library opened from the Games page, searched and picked a game; screenshots in $artefacts"
