#!/usr/bin/env bash
# A server's owner adds its expressions in the real program: Night Raid's menu → "Server
# settings", the Emoji page, "Upload emoji", a PNG path typed into the file dialog, the fit and
# the name dialogs, and the new row; then the Sounds page, "Add sound" with a WAV of eight
# seconds, the probe's trimmer, its end handle moved back with the keyboard, and the sound added.
# Then, the settings closed, the composer's picker finds the new emoji and Enter sends it.
# Checks the dev server got each upload and the message, and keeps a screenshot of each step.
# Usage: server_expressions_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"

# The files to upload: a flat 96 × 96 picture, true-colour as drawn emoji are, and a tone of 8 s
# at 8 kHz (16-bit, mono), long enough for the trimmer and far under the size limit.
ppmmake rgb:e0/60/20 96 96 | pnmtopng -force >"$work/flame.png"
python3 - "$work/horn.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(8000)
    out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.3))) for i in range(8000 * 8)))
PY

# The file dialog is a window of its own, titled after what it picks.
file_dialog() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        xdotool getwindowname "$id" | grep -q "^$1 " && return 0
    done
    return 1
}
# The last place the log names for a dialog, on the screen, as "x y width height".
place_of() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    sed -n "s/.*the dialog \"$1\" stands at \([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" \
        "$work/client.log" | tail -n 1 | awk -v X="$X" -v Y="$Y" '{ print $1 + X, $2 + Y, $3, $4 }'
}
placed_times() { [ "$(grep -c "the dialog \"$1\" stands at" "$work/client.log")" -ge "$2" ]; }
# Types a full path into the open file dialog's name field and opens it.
open_file() {
    wait_for 20 "file dialog \"$1\"" file_dialog "$1"
    wait_for 20 "the file dialog's name field" focus_on_role EditableText
    xdotool type --delay 20 "$2"
    xdotool key Return
    # The window manager does not always hand the keys back once the dialog's window has gone.
    local title=$1
    no_file_dialog() { ! file_dialog "$title"; }
    wait_for 20 "file dialog \"$title\" gone" no_file_dialog
    xdotool windowactivate --sync "$window"
    xdotool windowfocus --sync "$window"
    ours_in_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
    wait_for 20 "the program's window in front" ours_in_front
}

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
# The server menu under the channel list's header; the account owns Night Raid, so "Server
# settings" is its last entry.
click_control "Server menu" Button
wait_for 20 "the server menu" find_control "Server settings" Client
xdotool key Up Return
wait_for 20 "the server settings" find_control "Emoji"

# "Emoji" in the navigation's Looks group, then the page's upload button.
click_control "Emoji"
wait_for 20 "the emoji page" find_control "Upload emoji" Button
screenshot server-emoji-empty.png
click_control "Upload emoji" Button
open_file "Choose a picture" "$work/flame.png"
wait_for 30 "the fit dialog" has_line client 'the dialog "Fit the emoji" stands at'
click_control_within "Next" Button $(place_of "Fit the emoji")
wait_for 30 "the name dialog" has_line client 'the dialog "New emoji" stands at'
screenshot server-emoji-fit.png
# The name is filled from the file; a name typed over it, and Enter uploads.
click_control "Name" EditableText
xdotool key ctrl+a
xdotool type --delay 30 "flame"
screenshot server-emoji-name.png
xdotool key Return
wait_for 20 "the emoji at the server" has_line requests 'POST /api/v1/guilds/200/emojis$'
wait_for 30 "the name dialog closing" has_line client 'the dialog "New emoji" closed'
# The new row's picture is fetched from the server once the row stands.
wait_for 20 "the new row's picture" has_line requests 'GET /dev/uploads/'
screenshot server-emoji-added.png

# "Sounds", last of the navigation, then "Add sound".
click_control "Sounds"
click_control "Add sound" Button
open_file "Add sound" "$work/horn.wav"
wait_for 20 "the sound's probe" has_line requests 'POST /api/v1/guilds/200/sounds/probe$'
# Probed longer than 5 s, the dialog widens for the trimmer.
wait_for 20 "the trimmer" placed_times "New sound" 2
wait_for 20 "the trimmer's end handle" find_control "Part end, 5.3 s"
screenshot server-sound-probed.png
# The end handle, at 5.3 s of 8, taken back a step at a time.
click_control "Part end, 5.3 s"
xdotool key Left Left Left
wait_for 20 "the end at 5 s" find_control "Part end, 5 s"
screenshot server-sound-trimmed.png
click_control_within "Add" Button $(place_of "New sound")
wait_for 20 "the sound at the server" has_line requests 'POST /api/v1/guilds/200/sounds$'
wait_for 20 "the sound dialog closing" has_line client 'the dialog "New sound" closed'
screenshot server-sound-added.png
# The settings closed with their close button; the composer's picker lists the new emoji first,
# under the server's name. The grid draws its emoji itself: the first stands below the picker's
# search field. A click puts it in, and Enter sends it.
click_control "Close" Button
wait_for 20 "the settings closed" no_control "Add sound" Button
click_control "Emoji and stickers" Button
wait_for 20 "the new emoji first in the picker" find_control ":flame:"
screenshot server-emoji-in-picker.png
click_in_control "Find emoji" EditableText 21 89
wait_for 20 "the picker closed" no_control "Find emoji"
xdotool key Return
wait_for 20 "the message with the new emoji" has_line server 'message [0-9]* in [0-9]*: <:flame:[0-9]*>$'
screenshot server-emoji-sent.png
echo "e2e: an emoji and a sound were added in the server settings and the emoji was sent from the picker;" \
    "screenshots in $artefacts"
