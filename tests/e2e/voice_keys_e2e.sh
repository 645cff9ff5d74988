#!/usr/bin/env bash
# Voice keys while another program is in front: "Sound on/off" is bound to F8 on the Keys page,
# another window takes the focus, and F8 pressed there turns the sound off and on again; the own
# panel's sound button shows each change. Screenshots kept.
source "$(dirname "$0")/e2e_session.sh"

# The own panel's microphone and sound buttons, along the bottom edge.
sound_button() {
    xwd -root -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pamcut -left 200 -top 700 -width 120 -height 40 \
        | pnmtopng >"$work/$1.png"
}

wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
xdotool mousemove --window "$window" $((353 - 8 - 24)) $((760 - 40)) click 1
sleep 2
# "Keys", last but one of the navigation, then the editor of "Sound on/off".
xdotool mousemove --window "$window" 90 445 click 1
sleep 1
xdotool mousemove --window "$window" 825 651 click 1
sleep 0.5
xdotool key F8
sleep 0.5
screenshot keys-bound.png
# The settings' close button.
xdotool mousemove --window "$window" 1150 49 click 1
sleep 1
sound_button before

xlogo -geometry 200x200+1000+300 &
pids+=($!)
other=""
find_other() { other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n 1); [ -n "$other" ]; }
wait_for 10 "the other window" find_other
xdotool windowactivate --sync "$other"
sleep 1
xdotool key F8
sleep 1.5
screenshot voice-keys-elsewhere.png
sound_button off
cmp -s "$work/before.png" "$work/off.png" && fail "F8 in another window left the sound on"
xdotool key F8
sleep 1.5
sound_button on
cmp -s "$work/before.png" "$work/on.png" || fail "F8 again in another window did not turn the sound back on"
echo "e2e: voice keys work in another window"
