#!/usr/bin/env bash
# The real program's Connections page against the dev server: Steam is linked through the dev
# server's sign-in page (which a stand-in browser is sent to, and which is then followed as a user
# would), the account confirmed, a switch saved through the save bar, the library refreshed and
# the link removed; then Twitch is linked the same way. Keeps screenshots of each step.
# Usage: connections_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
mkdir -p "$3"
browser=$3/connections-browser
opened=$3/connections-opened
mkdir -p "$browser"
: >"$opened"
# The browser the program opens addresses with only notes them down.
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$opened" >"$browser/xdg-open"
chmod +x "$browser/xdg-open"
export PATH="$browser:$PATH" BROWSER="$browser/xdg-open"
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"

# Follows the link `action` of the sign-in page opened last, as the user would on that page.
sign_in_on_the_page() {
    wait_for 20 "the sign-in page opened in the browser" test "$(wc -l <"$opened")" -ge "$1"
    local page
    page=$(tail -n 1 "$opened")
    curl -fsS "$page" >/dev/null || fail "the sign-in page $page did not open"
    curl -fsS "$page/sign-in" >/dev/null || fail "the sign-in on $page failed"
}

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
click_control "Settings" Button
click_control "Connections"
click_control "Connect Steam" Button
wait_for 20 "the waiting card" find_control "Sign in to Steam in your browser"
screenshot connections-steam-waiting.png
sign_in_on_the_page 1
wait_for 20 "the Steam account to confirm" find_control "Connect this Steam account?"
screenshot connections-steam-confirm.png
click_control "Connect" Button
wait_for 20 "the Steam detail" find_control "Count recent games" CheckBox
wait_for 20 "the confirm" has_line requests "POST /api/v1/me/steam/link/[0-9a-f]*/confirm"
# The ticked choice allowed everything: the switch goes off.
wait_for 20 "the switch on after the confirm" control_is "Count recent games" checked CheckBox
click_control "Count recent games" CheckBox
wait_for 20 "the change on the save bar" find_control "Save" Button
screenshot connections-steam-pending.png
click_control "Save" Button
wait_for 20 "the saved switch" has_line requests "PATCH /api/v1/me/steam$"
wait_for 20 "the switch off" control_is_not "Count recent games" checked CheckBox
wait_for 20 "the save bar gone" no_control "Save" Button
# The import the confirm started ends before "Refresh" is offered again.
wait_for 30 "Refresh enabled" control_is_not "Refresh" disabled Button
syncs_before=$(grep -c "POST /api/v1/me/steam/sync" "$work/requests.log" || true)
click_control "Refresh" Button
synced_again() { [ "$(grep -c "POST /api/v1/me/steam/sync" "$work/requests.log")" -gt "$syncs_before" ]; }
wait_for 20 "the library refresh" synced_again
screenshot connections-steam-detail.png
click_control "Disconnect" Button
wait_for 20 "the question" has_line client 'the dialog "Disconnect Steam?" stands at'
place=$(sed -n 's/.*the dialog "Disconnect Steam?" stands at \([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p' \
    "$work/client.log" | tail -n 1)
read -r x y w h <<<"$place"
click_control_within "Disconnect" Button "$x" "$y" "$w" "$h"
wait_for 20 "the unlink" has_line requests "DELETE /api/v1/me/steam$"
wait_for 20 "the list again" find_control "Connect Steam" Button
screenshot connections-unlinked.png

click_control "Connect Twitch" Button
wait_for 20 "the Twitch waiting card" find_control "Sign in to Twitch in your browser"
sign_in_on_the_page 2
wait_for 20 "the Twitch account to confirm" find_control "Connect this Twitch account?"
screenshot connections-twitch-confirm.png
click_control "Connect" Button
wait_for 20 "the Twitch detail" find_control "Channel link on my profile" CheckBox
screenshot connections-twitch-detail.png
echo "e2e: Steam linked, a switch saved, the library refreshed and Steam unlinked; Twitch linked;" \
    "screenshots in $artefacts"
