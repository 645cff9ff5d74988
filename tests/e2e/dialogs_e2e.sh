#!/usr/bin/env bash
# The real program's dialogs on a real desktop: under a window manager and no compositor, each
# dialog opens inside the main window over a dimmed backdrop and draws its content. Opens message
# search, the pins, the channel's notification settings, "Add a server", the list of who reacted,
# Forward, the question before deleting a message and What's new, one after another, then the
# quick switcher; for each it takes the panel's place from the client's log, keeps a screenshot,
# checks that the panel is not one flat colour, that its title row holds drawing (the title) and
# that the window around it is dimmed, then closes it with Escape. "Create a server" first opens
# its file dialog, a window of its own drawn on the screen over the still dimmed window, which
# Escape closes alone. The windows of their own (a reaction's tip, a tooltip, a message's and a
# server's menus, a drop-down of Settings) open and show their drawing on the screen, and Escape
# in the drop-down closes it alone. Each step waits on what the screen shows.
# Usage: dialogs_e2e.sh TARVOLIN DEVSERVER ARTEFACT_DIR
server_options=(--newer-release)
client_logging="tarvolin.ui.debug=true"
source "$(dirname "$0")/e2e_session.sh"

wait_for 20 "history of the first server's channel" has_line requests 'GET /api/v1/channels/[0-9]*/messages'

# How many colours a part of a screenshot holds.
colours_in() {
    local shot=$1 left=$2 top=$3 width=$4 height=$5
    pngtopnm "$shot" | pamcut -left "$left" -top "$top" -width "$width" -height "$height" \
        | ppmhist -noheader | wc -l
}
# The brightest pixel (0 to 255) of a part of a screenshot; 0 for an empty part.
brightest_in() {
    local shot=$1 left=$2 top=$3 width=$4 height=$5
    if [ "$width" -le 0 ] || [ "$height" -le 0 ]; then
        echo 0
        return
    fi
    pngtopnm "$shot" | pamcut -left "$left" -top "$top" -width "$width" -height "$height" | ppmtopgm \
        | pamsumm -brief -max | awk '{ printf "%d", $1 }'
}
# Nothing outside a part of the screen is as bright as white: the scrim covers the message
# toolbar, the update card and the popups as well as the panes.
dimmed_around() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5 screen_w=1280 screen_h=800 part brightest
    for part in "0 0 $screen_w $y" "0 $((y + h)) $screen_w $((screen_h - y - h))" "0 $y $x $h" \
        "$((x + w)) $y $((screen_w - x - w)) $h"; do
        # shellcheck disable=SC2086 # the part's four numbers
        brightest=$(brightest_in "$shot" $part)
        if [ "$brightest" -ge 200 ]; then
            bright="($brightest) in $part"
            return 1
        fi
    done
}
# The brightness (0 to 255) of one pixel.
brightness_at() {
    pngtopnm "$1" | pamcut -left "$2" -top "$3" -width 1 -height 1 | ppmtopgm | pamsumm -brief -mean \
        | awk '{ printf "%d", $1 }'
}

# Whether a part of the screen differs from the same part of an earlier screenshot.
changed_at() {
    local earlier=$1 left=$2 top=$3 width=$4 height=$5 now="$work/now.png"
    grab_screen "$now" || return 1
    [ "$(pngtopnm "$earlier" | pamcut -left "$left" -top "$top" -width "$width" -height "$height" | md5sum)" != \
      "$(pngtopnm "$now" | pamcut -left "$left" -top "$top" -width "$width" -height "$height" | md5sum)" ]
}

# The client's windows on screen, and those that were not there when `windows_before` was taken.
client_windows() { xdotool search --onlyvisible --pid "$client" 2>/dev/null | sort; }
new_windows() { comm -13 <(echo "$windows_before") <(client_windows); }
has_new_window() { popup=$(new_windows | head -n 1); [ -n "$popup" ]; }
no_new_window() { [ -z "$(new_windows)" ]; }

# The window that came, as the screen shows it, holds drawing: no black or flat box.
popup_drawn() {
    local shot=$1 pw ph px py
    read -r pw ph px py < <(xwininfo -id "$popup" 2>/dev/null \
        | sed -n 's/^ *-geometry \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p')
    [ -n "$py" ] && grab_screen "$shot" && [ "$(colours_in "$shot" "$px" "$py" "$pw" "$ph")" -ge 4 ]
}
# Brings the pointer to `x y` of the window anew until a window of its own opens there: a program
# slowed by its sanitizers may take the way out and back for no move at all.
hover_anew() {
    local x=$1 y=$2
    for _ in $(seq 10); do
        xdotool mousemove --window "$window" 640 500
        poll 1 false || true
        xdotool mousemove --window "$window" "$x" "$y"
        poll 2 has_new_window && return 0
    done
}
# Runs the command that opens a window of its own (a menu, a drop-down, a tip), waits for it and
# for its drawing on the screen, kept under `name`.
opens_window() {
    local what=$1 name=$2
    shift 2
    windows_before=$(client_windows)
    "$@"
    wait_for 20 "$what" has_new_window
    wait_for 20 "$what drawn on the screen" popup_drawn "$artefacts/dialogs-$name.png"
}

before="$artefacts/dialogs-before.png"
screenshot dialogs-before.png

# The dialog's drawing as the screen shows it now: `all` and `title_row` count its colours.
dialog_drawn() {
    local title=$1 name=$2
    place=$(sed -n "s/.*the dialog \"$title\" stands at \([0-9]*\),\([0-9]*\) \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p" \
        "$work/client.log" | tail -n 1)
    read -r x y w h <<<"$place"
    screenshot "dialogs-$name.png"
    shot="$artefacts/dialogs-$name.png"
    all=$(colours_in "$shot" "$x" "$y" "$w" "$h")
    # The title stands in the top third of the panel, under at most 96 pixels of room.
    title_row=$(colours_in "$shot" $((x + 8)) $((y + 8)) $((w - 16)) $((h / 3 < 120 ? h / 3 : 120)))
    [ "$all" -ge 16 ] && [ "$title_row" -ge 6 ]
}

# Beside a dialog that does not fill the window, the window is dimmed (a dark window needs none):
# `was` and `now` give the brightness there before and in the last screenshot.
dims_beside() {
    [ "$w" -lt 1100 ] || return 0
    local corner_x=$((x > 40 ? x - 20 : x + w + 20)) corner_y=$((y + h / 2))
    was=$(brightness_at "$before" "$corner_x" "$corner_y")
    now=$(brightness_at "$shot" "$corner_x" "$corner_y")
    [ "$now" -lt "$was" ] || [ "$was" -lt 24 ]
}

# `title` is the dialog's window title as the log names it; `name` names the screenshot. Sets
# `place`, `x`, `y`, `w`, `h` and `shot` for the steps that follow while the dialog stays open.
dialog_open() {
    local title=$1 name=$2 all=0 title_row=0
    wait_for 20 "the dialog \"$title\"" has_line client "the dialog \"$title\" stands at"
    # Its content may still arrive (a list loads), and the dimming fades in: the last place the
    # log names counts.
    local was=0 now=0
    local bright=""
    for _ in $(seq 50); do
        dialog_drawn "$title" "$name" && dims_beside && { [ "$w" -ge 1100 ] || dimmed_around "$shot" "$x" "$y" "$w" "$h"; } \
            && break
        sleep 0.1
    done
    [ "$all" -ge 16 ] || fail "the dialog \"$title\" at $place is drawn in $all colours"
    [ "$title_row" -ge 6 ] || fail "the dialog \"$title\" shows no title: its top row has $title_row colours"
    dims_beside || fail "nothing dims the window beside \"$title\" ($was, then $now)"
    [ "$w" -ge 1100 ] || dimmed_around "$shot" "$x" "$y" "$w" "$h" \
        || fail "something beside \"$title\" stays bright $bright"
    echo "e2e: \"$title\" drawn at $place in $all colours"
}
closes_with_escape() {
    xdotool key Escape
    wait_for 20 "the dialog \"$1\" closing" has_line client "the dialog \"$1\" closed"
}
check_dialog() {
    local place x y w h shot
    dialog_open "$1" "$2"
    closes_with_escape "$1"
}

# The header's actions, right to left from the members button: pins, notifications, search.
header_y=56
xdotool key ctrl+f
check_dialog "Search messages" search
xdotool mousemove --window "$window" 881 $header_y click 1
check_dialog "Pinned messages" pins
xdotool mousemove --window "$window" 830 $header_y click 1
check_dialog "Notifications: #general" notifications

# The rail's last button adds a server.
xdotool mousemove --window "$window" 36 411 click 1
dialog_open "Create a server" add-server
# Its "Import from a file" opens the file dialog, a window of its own, over the window that the
# scrim still dims; Escape closes the file dialog alone, and the next one the dialog.
# The row's top part: its lower edge may stand under the end of the dialog's scrolled list.
click_in_control "Import from a file" Button mid 12
# The file dialog is the window titled after what it picks (a tooltip may come as well).
file_dialog() { popup=$(xdotool search --all --onlyvisible --pid "$client" --name '^Import from a file' 2>/dev/null | head -n 1); [ -n "$popup" ]; }
no_file_dialog() { ! file_dialog; }
wait_for 20 "the file dialog" file_dialog
wait_for 20 "the file dialog drawn on the screen" popup_drawn "$artefacts/dialogs-file-dialog.png"
popup_place=$(xwininfo -id "$popup" | sed -n 's/^ *-geometry \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p')
read -r pw ph px py <<<"$popup_place"
shot="$artefacts/dialogs-file-dialog.png"
# A bright point of the window (the channel list, the member list) beside both the dialog's panel
# and the file dialog.
for spot in "150 650" "1100 650" "150 150" "1100 450"; do
    read -r sx sy <<<"$spot"
    if ((sx < px || sx >= px + pw || sy < py || sy >= py + ph)) && ((sx < x || sx >= x + w || sy < y || sy >= y + h)); then
        break
    fi
done
was=$(brightness_at "$before" "$sx" "$sy")
now=$(brightness_at "$shot" "$sx" "$sy")
[ "$now" -lt "$was" ] || fail "the window at $sx,$sy is not dimmed under the file dialog ($was, then $now)"
poll 1 has_line client 'the dialog "Create a server" closed' && fail "the file dialog closed \"Create a server\""
xdotool key Escape
wait_for 20 "the file dialog closing" no_file_dialog
# The window manager does not always hand the keys back once the file dialog's window has gone.
xdotool windowactivate --sync "$window"
closes_with_escape "Create a server"

# The offered release's card: its "What's new".
xdotool mousemove --window "$window" 1027 240 click 1
check_dialog "What's new" whats-new

# A right click on the first message's reaction chip lists who reacted.
xdotool mousemove --window "$window" 445 160 click 3
check_dialog "Reactions" reactions
# The same chip's tip and a header button's tooltip are windows of their own too.
# The pointer still rests where it pressed: it comes to the chip anew.
opens_window "the reaction's tip" tip hover_anew 445 160
xdotool mousemove --window "$window" 640 500
wait_for 20 "the reaction's tip closing" no_new_window
opens_window "a tooltip" tooltip hover_anew 881 $header_y
xdotool mousemove --window "$window" 640 500
wait_for 20 "the tooltip closing" no_new_window

# The toolbar over a message, while the pointer rests on it, forwards it.
screenshot dialogs-resting.png
xdotool mousemove --window "$window" 700 392
wait_for 20 "the message toolbar" changed_at "$artefacts/dialogs-resting.png" 835 348 32 32
xdotool mousemove --window "$window" 851 364 click 1
check_dialog "Forward" forward

# A message of my own, then its menu's last entry, Delete, asks first.
xdotool mousemove --window "$window" 640 722 click 1
text="a line to delete"
xdotool type --delay 30 "$text"
screenshot dialogs-typed.png
xdotool key Return
wait_for 20 "message at the server" has_line server "message [0-9]* in [0-9]*: $text\$"
wait_for 20 "the new message in the list" changed_at "$artefacts/dialogs-typed.png" 300 630 600 30
opens_window "the message's menu" message-menu xdotool mousemove --window "$window" 640 645 click 3
xdotool key Up Return
check_dialog "Delete the message?" delete

# The quick switcher dims the window too, the update card at the top right included.
xdotool key ctrl+k
card=255
switcher_dims() {
    screenshot dialogs-switcher.png
    card=$(brightest_in "$artefacts/dialogs-switcher.png" 1000 100 170 165)
    [ "$card" -lt 200 ]
}
for _ in $(seq 50); do
    switcher_dims && break
    sleep 0.1
done
[ "$card" -lt 200 ] || fail "the update card stays bright ($card) above the quick switcher"
xdotool key Escape
screenshot dialogs-explore.png

# A server's menu and a drop-down inside Settings open as windows of their own.
# The server's name over its channels opens its menu.
opens_window "the server menu" server-menu xdotool mousemove --window "$window" 210 56 click 1
xdotool key Escape
wait_for 20 "the server menu closing" no_new_window

# Escape in an open drop-down closes the drop-down alone; the next one closes Settings.
click_control "Settings" Button
click_control "Voice"
wait_for 20 "the microphone picker" find_control "Microphone" ComboBox
opens_window "the microphone drop-down" drop-down click_control "Microphone" ComboBox
xdotool key Escape
wait_for 20 "the drop-down closing" no_new_window
poll 1 no_control "Microphone" ComboBox && fail "Escape in the drop-down closed Settings too"
xdotool key Escape
wait_for 20 "Settings closing" no_control "Microphone" ComboBox

screenshot dialogs-end.png
