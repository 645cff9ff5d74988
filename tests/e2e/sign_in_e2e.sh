#!/usr/bin/env bash
# The real program against the dev server on a virtual display: signs in by typing the e-mail
# and the mailed code with real key events, checks from the server's side that the client
# identified on the gateway and opened the first server, opens the second one with a real click,
# and keeps a screenshot of the shell.
# Usage: sign_in_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"

for path in "/api/v1/guilds/$first/members" "/api/v1/guilds/$first/expressions"; do
    wait_for 20 "GET $path" has_line requests "GET $path\$"
done
wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'

open_second_server
screenshot shell.png
echo "e2e: signed in, identified, opened servers $first and $second; screenshot $artefacts/shell.png"
