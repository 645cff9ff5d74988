#!/usr/bin/env bash
# A voice room's team search in the real program: the account joins the Night Raid server's
# "Lobby", where it leads a search; the room's games button opens the search panel, whose
# request from another player is accepted, and the "admit" command reaches the server. Keeps
# screenshots of the room with its search status and of the panel.
# Usage: rooms_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
wait_for 20 "the account's teams" has_line requests "GET /api/v1/game-sessions/mine"
click_control "Night Raid" Button
# The server's sessions stand above its channels: the wheel brings its voice rooms up.
wait_for 20 "the server's channels" find_control "general" Button
# Lobby high in the list, and where it was the last time looked at: the list has come to rest.
last_top=""
lobby_shown() {
    if find_control_matching '^Lobby' Button && [ "$cy" -lt 500 ]; then
        [ "$cy" = "$last_top" ] && return 0
        last_top=$cy
        return 1
    fi
    xdotool mousemove 200 400 click --repeat 3 5
    return 1
}
wait_for 20 "the room Lobby" lobby_shown
click_control_matching '^Lobby' Button
wait_for 20 "voice ticket" has_line requests "POST /api/v1/channels/[0-9]*/voice\$"
wait_for 20 "the games button" find_control "Games" Button
screenshot rooms-room.png
click_control "Games" Button
wait_for 20 "the search panel's requests" find_control_matching "^Requests · [0-9]+$"
screenshot rooms-panel.png
admitted() { has_line requests "POST /api/v1/game-sessions/[0-9]*/commands"; }
click_control_until "Accept" Button admitted
wait_for 20 "the admit command" admitted
screenshot rooms-admitted.png
echo "e2e: a room's search panel opened from its games button and admitted a request; screenshots in $artefacts"
