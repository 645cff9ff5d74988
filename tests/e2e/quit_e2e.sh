#!/usr/bin/env bash
# The real program against the dev server on a virtual display: signs in, types a draft into the
# open channel's composer with real key events and is sent SIGTERM at once, well before the
# draft's pause has passed; it must end with status 0 and the draft must be in the keyring.
# Usage: quit_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
screenshot quit.png
text="a draft typed just before the end"
xdotool type --delay 20 "$text"
kill -TERM "$client"
status=0
wait "$client" || status=$?
[ "$status" = 0 ] || fail "the client ended with status $status after SIGTERM"
has_line client "quitting" || fail "the client did not say it was quitting"
# Into a file first: grep -q would end the pipe early, and pipefail would count that as failure.
secret-tool search --all --unlock xdg:schema org.tarvolin.Settings >"$work/keyring.log" 2>&1 || true
grep -q -- "$text" "$work/keyring.log" \
    || fail "no stored draft with the typed text"
echo "e2e: the draft typed just before SIGTERM was stored; screenshot $artefacts/quit.png"
