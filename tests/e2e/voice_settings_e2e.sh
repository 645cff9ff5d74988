#!/usr/bin/env bash
# Settings → Voice in the real program: the page lists the sound server's microphones and
# speakers, a microphone is switched with real keys, the microphone check starts and stops, and
# the Keys page opens; screenshots kept.
# Runs inside scripts/with-pulse.sh, whose devices the program sees.
client_logging="tarvolin.voice.debug=true"
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
# The settings entry stands at the right end of the own-account area, along the bottom edge.
xdotool mousemove --window "$window" $((353 - 8 - 24)) $((760 - 40)) click 1
sleep 2
# "Voice", first of the App group in the navigation.
xdotool mousemove --window "$window" 90 289 click 1
sleep 2
screenshot voice-settings.png
# The microphone picker, opened and switched to its second device with the keyboard.
xdotool mousemove --window "$window" 620 134 click 1
sleep 1.5
screenshot voice-settings-microphones.png
xdotool key Down Return
sleep 1
# The speaker picker, switched the same way.
xdotool mousemove --window "$window" 620 199 click 1
sleep 1.5
xdotool key Down Return
sleep 1
screenshot voice-settings-switched.png
# "Check the microphone", under the pickers: the check opens the sound server's microphone and
# plays it back; the same button stops it.
xdotool mousemove --window "$window" 296 262 click 1
sleep 3
screenshot voice-settings-check.png
# Neither the microphone nor its loop-back failed.
if has_line client "microphone check"; then
    grep -- "microphone check" "$work/client.log" >&2
    exit 1
fi
xdotool mousemove --window "$window" 296 262 click 1
sleep 1
screenshot voice-settings-check-stopped.png
# "Keys", last but one of the navigation.
xdotool mousemove --window "$window" 90 445 click 1
sleep 1
screenshot keys-settings.png
echo "e2e: voice settings shown"
