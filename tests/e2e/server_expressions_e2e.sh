#!/usr/bin/env bash
# A server's owner adds its expressions in the real program: Night Raid's menu → "Server
# settings", the Emoji page, "Upload emoji", a PNG path typed into the file dialog, the fit and
# the name dialogs, and the new row; then the Sounds page, "Add sound" with a WAV of eight
# seconds, the probe's trimmer, its end handle moved back with the keyboard, and the sound added.
# Then, the settings closed, the composer's picker offers the new emoji and a click sends it.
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

# The brightness (0 to 255) of one pixel of the display.
brightness_at() {
    xwd -root -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width 1 -height 1 \
        | ppmtopgm | pamsumm -brief -mean | awk '{ printf "%d", $1 }'
}
# The member list beside the settings' frame goes dark under its backdrop.
dimmed() { [ "$(brightness_at 1188 400)" -lt "$((undimmed - 16))" ]; }
undimmed_again() { ! dimmed; }
# The file dialog is a window of its own, titled after what it picks.
file_dialog() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        xdotool getwindowname "$id" | grep -q "^$1 " && return 0
    done
    return 1
}
# The last place the log names for a dialog, as "x y width height".
place_of() {
    sed -n "s/.*the dialog \"$1\" stands at \([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" \
        "$work/client.log" | tail -n 1
}
placed_times() { [ "$(grep -c "the dialog \"$1\" stands at" "$work/client.log")" -ge "$2" ]; }
# Clicks at a point of a dialog, counted from its panel's top left corner.
click_in() {
    local x y _
    read -r x y _ <<<"$(place_of "$1")"
    xdotool mousemove --window "$window" $((x + $2)) $((y + $3)) click 1
}
# Types a full path into the open file dialog's name field and opens it.
open_file() {
    wait_for 10 "file dialog \"$1\"" file_dialog "$1"
    sleep 0.3
    xdotool type --delay 20 "$2"
    xdotool key Return
}

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
sleep 0.5
undimmed=$(brightness_at 1188 400)
# The server menu under the channel list's header; the account owns Night Raid, so "Server
# settings" is its last entry.
xdotool mousemove --window "$window" 200 54 click 1
sleep 1
xdotool key Up Return
wait_for 10 "dimmed backdrop of the server settings" dimmed

# "Emoji" in the navigation's Looks group, then the page's upload button.
xdotool mousemove --window "$window" 85 437 click 1
sleep 0.5
screenshot server-emoji-empty.png
xdotool mousemove --window "$window" 945 120 click 1
open_file "Choose a picture" "$work/flame.png"
wait_for 10 "the fit dialog" has_line client 'the dialog "Fit the emoji" stands at'
sleep 0.5
screenshot server-emoji-fit.png
# "Next" at its bottom right.
read -r _ _ fit_w fit_h <<<"$(place_of "Fit the emoji")"
click_in "Fit the emoji" $((fit_w - 58)) $((fit_h - 49))
wait_for 10 "the name dialog" has_line client 'the dialog "New emoji" stands at'
sleep 0.3
# The name is filled from the file; a name typed over it, and Enter uploads.
xdotool key ctrl+a
xdotool type --delay 30 "flame"
screenshot server-emoji-name.png
xdotool key Return
wait_for 20 "the emoji at the server" has_line requests 'POST /api/v1/guilds/200/emojis$'
wait_for 10 "the name dialog closing" has_line client 'the dialog "New emoji" closed'
# The new row's picture is fetched from the server once the row stands.
wait_for 20 "the new row's picture" has_line requests 'GET /dev/uploads/'
sleep 0.5
screenshot server-emoji-added.png

# "Sounds", last of the navigation, then "Add sound".
xdotool mousemove --window "$window" 92 505 click 1
sleep 0.5
xdotool mousemove --window "$window" 947 120 click 1
open_file "Add sound" "$work/horn.wav"
wait_for 20 "the sound's probe" has_line requests 'POST /api/v1/guilds/200/sounds/probe$'
# Probed longer than 5 s, the dialog widens for the trimmer.
wait_for 10 "the trimmer" placed_times "New sound" 2
sleep 0.5
screenshot server-sound-probed.png
# The end handle, at 5.3 s of 8 on the waveform, taken back a step at a time.
read -r _ _ sound_w _ <<<"$(place_of "New sound")"
click_in "New sound" $((sound_w * 316 / 482)) 180
xdotool key Left Left Left
sleep 0.3
screenshot server-sound-trimmed.png
# "Add" at the bottom right.
read -r _ _ sound_w sound_h <<<"$(place_of "New sound")"
click_in "New sound" $((sound_w - 53)) $((sound_h - 45))
wait_for 20 "the sound at the server" has_line requests 'POST /api/v1/guilds/200/sounds$'
wait_for 10 "the sound dialog closing" has_line client 'the dialog "New sound" closed'
sleep 0.5
screenshot server-sound-added.png
# The settings closed with their close button, the composer's picker lists the new emoji first,
# under the server's name; a click puts it in, and Enter sends it.
xdotool mousemove --window "$window" 1150 49 click 1
wait_for 10 "end of the settings' backdrop" undimmed_again
xdotool mousemove --window "$window" 845 724 click 1
sleep 1
screenshot server-emoji-in-picker.png
xdotool mousemove --window "$window" 480 393 click 1
sleep 0.3
xdotool key Return
wait_for 20 "the message with the new emoji" has_line server 'message [0-9]* in [0-9]*: <:flame:[0-9]*>$'
sleep 0.5
screenshot server-emoji-sent.png
echo "e2e: an emoji and a sound were added in the server settings and the emoji was sent from the picker;" \
    "screenshots in $artefacts"
