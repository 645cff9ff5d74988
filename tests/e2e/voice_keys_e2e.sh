#!/usr/bin/env bash
# Voice keys while another program is in front: "Sound on/off" is bound to F8 on the Keys page,
# another window takes the focus, and F8 pressed there turns the sound off and on again; the own
# panel's sound button shows each change. Screenshots kept.
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
# The own panel's sound button is named after what it does next: "Deafen" while the sound is on.
wait_for 20 "the sound button" find_control "Deafen" Button
# The settings from the own panel, its "Keys" page and the editor of "Sound on/off".
click_control "Settings" Button
click_control "Keys"
click_control "Sound on/off" Client
wait_for 20 "the editor listening" find_control "Press the keys…"
xdotool key F8
wait_for 20 "F8 bound to \"Sound on/off\"" find_control "F8"
screenshot keys-bound.png
click_control "Close" Button
wait_for 20 "the settings closed" no_control "Sound on/off"
xlogo -geometry 200x200+1000+300 &
pids+=($!)
other=""
find_other() { other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n 1); [ -n "$other" ]; }
wait_for 20 "the other window" find_other
xdotool windowactivate --sync "$other"
other_in_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$other" ]; }
wait_for 20 "the other window in front" other_in_front
# The host's key watch takes the new binding a moment after the settings close, and a press
# before then is nobody's: a press that changed nothing within a few seconds is made again.
for _ in 1 2 3 4; do
    xdotool key F8
    poll 3 find_control "Undeafen" Button && break
done
wait_for 20 "the sound off after F8 in another window" find_control "Undeafen" Button
screenshot voice-keys-elsewhere.png
xdotool key F8
wait_for 20 "the sound back on after F8 again in another window" find_control "Deafen" Button
echo "e2e: voice keys work in another window"
