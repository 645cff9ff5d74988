#!/usr/bin/env bash
# The real program against the dev server on a virtual display: the "Windows" settings page
# switches launch at sign-in on through the host's autostart entry, and a second start of the same
# program ends at once and brings the minimised first window back.
# Usage: startup_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
config=$3/startup-config
rm -rf "$config"
mkdir -p "$config"
export XDG_CONFIG_HOME=$config
source "$(dirname "$0")/e2e_session.sh"
entry=$config/autostart/tarvolin.desktop

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'
# The settings from the own panel, then the "Windows" page and its first switch, which the page
# lets be pressed once the host has answered that no entry exists.
click_control "Settings" Button
click_control "Windows"
wait_for 20 "the host's answer" control_is_not "Open with Windows" disabled CheckBox
click_control "Open with Windows" CheckBox
# The change waits on the settings' bar until it is saved.
click_control "Save" Button
has_entry() { grep -qx "Exec=\"$(readlink -f "$program")\" --minimized" "$entry" 2>/dev/null; }
wait_for 20 "autostart entry starting minimised" has_entry
wait_for 20 "the switch on" control_is "Open with Windows" checked CheckBox
screenshot startup.png

xdotool windowminimize --sync "$window"
shown() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
hidden() { ! shown; }
wait_for 20 "first window minimised" hidden
second=0
XDG_RUNTIME_DIR=$work/run timeout 20 "$program" >"$work/second.log" 2>&1 || second=$?
[ "$second" = 0 ] || fail "the second start ended with status $second"
wait_for 20 "first window brought back" shown
kill -0 "$client" || fail "the first copy ended"
echo "e2e: launch at sign-in wrote $entry; a second start ended and raised the first; screenshot $artefacts/startup.png"
