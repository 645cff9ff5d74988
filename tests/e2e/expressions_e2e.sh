#!/usr/bin/env bash
# The real program's emoji suggestions: ":smi" typed in the open channel lists emoji above the
# composer (kept as a screenshot); Tab puts the highlighted one in with a space, and the message
# sent with Enter reaches the server with the emoji character in it. Then, in the second server
# (which has emoji of its own), the composer's picker lists them, its GIF tab shows the dev
# server's trending GIFs, a click sends one (and reports it), and a reaction picked from the
# picker with the keyboard is one of the server's emoji; each step kept as a screenshot.
# Usage: expressions_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
wait_for 20 "the composer" find_control_matching '^Message ' EditableText
xdotool type --delay 30 "gg :smi"
wait_for 20 "the emoji suggestions" find_control "EMOJI FOR “:SMI”"
screenshot emoji-suggestions.png
xdotool key Tab
xdotool type --delay 30 "all"
xdotool key Return
wait_for 20 "message with the emoji at the server" has_line server "message [0-9]* in [0-9]*: gg 😄 all\$"
echo "e2e: an emoji picked from the suggestions was sent; screenshot $artefacts/emoji-suggestions.png"
open_second_server
wait_for 20 "second server's expressions" has_line requests "GET /api/v1/guilds/$second/expressions\$"
# The composer's emoji button, at the right end of the input.
click_control "Emoji and stickers" Button
wait_for 20 "the picker" find_control "GIF"
screenshot picker-emoji.png
# The GIF tab in the picker's tab selector.
click_control "GIF"
wait_for 20 "trending GIFs" has_line requests "GET /dev/gifs/api/v1/devserver-gifs/gifs/trending?"
wait_for 20 "the first trending GIF" find_control_matching '^Send GIF'
screenshot picker-gifs.png
xdotool mousemove "$cx" "$cy" click 1
wait_for 20 "GIF message at the server" has_line server \
    "message [0-9]* in [0-9]*: http://127.0.0.1:[0-9]*/dev/gifs/media/trend-0/md.gif\$"
wait_for 20 "the report of the sent GIF" has_line server "GIF trend-0 sent"
wait_for 20 "the picker closed" no_control "GIF"
screenshot gif-sent.png
# The sent GIF is the newest message, just above the composer: over it, its toolbar's reaction
# button opens the picker for a reaction; the search finds the server's emoji, Down lights it and
# Enter reacts with it.
wait_for 20 "the composer" find_control_matching '^Message ' EditableText
xdotool mousemove "$cx" $((ctop - 80))
click_control "Add a reaction" Button
wait_for 20 "the reaction picker's search" focus_on_role EditableText
xdotool type --delay 40 "gambit"
xdotool key Down Return
wait_for 20 "server emoji reaction" has_line requests \
    "PUT /api/v1/channels/[0-9]*/messages/[0-9]*/reactions/gambit%3A880003"
wait_for 20 "the picker closed" no_control "Find emoji"
screenshot server-emoji-reaction.png
echo "e2e: picker, GIF sent and server-emoji reaction; screenshots picker-emoji.png, picker-gifs.png," \
    "gif-sent.png and server-emoji-reaction.png in $artefacts"
