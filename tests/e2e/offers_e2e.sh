#!/usr/bin/env bash
# The real program's team offer: the dev server's offer floats over the app once signed in, with
# its title and "Not now"; "Not now" sends the dismissal and the card goes. Keeps screenshots of
# the offer and of the app after it.
# Usage: offers_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
floating_cards="offerPopup"
source "$(dirname "$0")/e2e_session.sh"
wait_for 30 "the partner document" has_line requests 'GET /api/v1/partners'
wait_for 20 "the floating offer" find_control "Not now" Button
# Once the catalog has named the game, the card stands as it stays.
wait_for 20 "the offer's title" find_control "Night Raid needs one more player"
wait_for 20 "the offer's pause menu" find_control "Offer pauses" Button
screenshot offer-floating.png
click_control "Not now" Button
wait_for 20 "the dismissal" has_line requests 'POST /api/v1/partners'
wait_for 20 "the card gone" no_control "Offer pauses" Button
screenshot offer-dismissed.png
echo "e2e: the team offer floated over the app and was dismissed; screenshots in $artefacts"
