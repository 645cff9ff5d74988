#!/usr/bin/env bash
# The real program against the dev server on a virtual display: with a stand-in game process
# running under a name of the built-in table, the running-game watch finds it through the host's
# scan of the processes and sends the heartbeat, which the dev server tells to the account's
# friends as its presence.
# Usage: games_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

standin="$(dirname "$devserver")/standin-game"
TMPDIR=$work "$standin" valheim.exe >"$work/standin.log" 2>&1 &
pids+=($!)
wait_for 20 "stand-in game" has_line standin "runs as process"
# A pass runs at READY and every 15 s after: one of them finds the game.
wait_for 40 "heartbeat of the stand-in game" has_line server "games: Demo Player plays Valheim"
has_line requests "PUT /api/v1/me/game" || fail "no PUT /api/v1/me/game in the request log"
screenshot games.png
echo "e2e: the stand-in game was reported and told to friends; screenshot $artefacts/games.png"
