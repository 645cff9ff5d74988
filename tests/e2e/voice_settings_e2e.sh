#!/usr/bin/env bash
# Settings → Voice in the real program: the page lists the sound server's microphones and
# speakers, a microphone is switched with real keys, the microphone check starts and stops, and
# the Keys page opens; screenshots kept.
# Runs inside scripts/with-pulse.sh, whose devices the program sees.
client_logging="tarvolin.voice.debug=true"
source "$(dirname "$0")/e2e_session.sh"
wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
# The settings entry of the own-account area, then "Voice", first of the App group.
click_control "Settings" Button
click_control "Voice"
wait_for 20 "the microphone picker" find_control "Microphone" ComboBox
screenshot voice-settings.png
# The microphone picker, opened and switched to its second device with the keyboard.
click_control "Microphone" ComboBox
wait_for 20 "the microphone picker's list" focus_on_role ListItem
screenshot voice-settings-microphones.png
xdotool key Down Return
wait_for 20 "the microphone picker closed" focus_on_role ComboBox
# The speaker picker, switched the same way.
click_control "Speakers" ComboBox
wait_for 20 "the speaker picker's list" focus_on_role ListItem
xdotool key Down Return
wait_for 20 "the speaker picker closed" focus_on_role ComboBox
screenshot voice-settings-switched.png
# "Check the microphone", under the pickers: the check opens the sound server's microphone and
# plays it back; the same button, now "Stop", stops it.
click_control "Check the microphone" Button
wait_for 20 "the microphone check running" find_control "Stop" Button
wait_for 20 "the microphone's level" find_control "Microphone level"
screenshot voice-settings-check.png
# Neither the microphone nor its loop-back failed.
if has_line client "microphone check"; then
    grep -- "microphone check" "$work/client.log" >&2
    exit 1
fi
click_control "Stop" Button
wait_for 20 "the microphone check stopped" find_control "Check the microphone" Button
screenshot voice-settings-check-stopped.png
click_control "Keys"
wait_for 20 "the Keys page" find_control "Sound on/off" Client
screenshot keys-settings.png
echo "e2e: voice settings shown"
