# What every end-to-end scenario does first: a virtual display, the dev server with its request
# log, the real program pointed at it, and the demo account signed in with real key events.
# Sourced by the scenarios; sets `work`, `window`, `first` and `second` (the servers READY lists
# first).
set -euo pipefail
program=$1
devserver=$2
artefacts=$3
mkdir -p "$artefacts"
work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    # The client ends first, while its display and its server are there: a display that goes
    # first makes the toolkit exit the process from under its running threads, where the leak
    # checker of the sanitizer build can hang for good.
    if [ -n "${client:-}" ] && kill -0 "$client" 2>/dev/null; then
        kill "$client" 2>/dev/null || true
        local waited=0
        while kill -0 "$client" 2>/dev/null && ((waited < 300)); do
            sleep 0.1
            waited=$((waited + 1))
        done
        if kill -0 "$client" 2>/dev/null; then
            echo "e2e: the client did not end within 30 s of SIGTERM" >&2
            kill -KILL "$client" 2>/dev/null || true
            status=1
        fi
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*" >&2
    if [ -n "${client:-}" ] && ! kill -0 "$client" 2>/dev/null; then
        status=0
        wait "$client" || status=$?
        echo "e2e: the client had ended with status $status" >&2
    fi
    for log in server client requests xvfb openbox; do
        [ -f "$work/$log.log" ] && { echo "--- $log"; tail -n 40 "$work/$log.log"; } >&2
    done
    # What the program showed last: the place, role, states, name and description of each control.
    [ -f "$work/controls" ] && { echo "--- controls"; head -n 300 "$work/controls"; } >&2
    exit 1
}

# Polls `condition` (a shell command) every 0.1 s for at most `seconds`.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 10))); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    fail "no $what after ${seconds} s"
}
has_line() { grep -q -- "$2" "$work/$1.log" 2>/dev/null; }
# Polls `condition` like wait_for, but only tells whether it came within `seconds`.
poll() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# A display of our own on a free number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 30 "virtual display" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
# A window manager, as on a real desktop: without one keys reach no window, and a dialog opened
# as a window of its own would not show what a user meets.
# On a loaded machine the window manager once did not come within 30 s: it gets longer, is
# started again if it ended, and its log is shown when it still does not come.
start_window_manager() {
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    window_manager=$!
    pids+=("$window_manager")
}
start_window_manager
has_window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$window_manager" 2>/dev/null || start_window_manager
    return 1
}
wait_for 60 "window manager" has_window_manager

# The program keeps the list of its named controls here (see src/app/controls_report.h: x, y,
# width and height on the screen, role, states and name, tab-separated), rewritten whenever its
# screens change; steps find what they click by name in it and wait for what they expect.
controls=$work/controls

# The first control shown under `name` (its name or its description, exactly; of `role` too, when
# given; the `nth` such control when given): sets `cx` and `cy` to its middle on the screen,
# `cleft`, `ctop`, `cwidth` and `cheight` to its place and `cstates` to its states
# ("focused,checked", "-" for none).
find_control() {
    local line x y w h
    line=$(awk -F'\t' -v name="$1" -v role="${2:-}" -v nth="${3:-1}" \
        '($7 == name || $8 == name) && (role == "" || $5 == role) && ++seen == nth { print; exit }' \
        "$controls" 2>/dev/null)
    [ -n "$line" ] || return 1
    IFS=$'\t' read -r x y w h _ cstates _ <<<"$line"
    cleft=$x
    ctop=$y
    cwidth=$w
    cheight=$h
    cx=$((x + w / 2))
    cy=$((y + h / 2))
}
# The same for the first control whose name matches the extended regular expression `pattern`.
find_control_matching() {
    local line x y w h
    line=$(awk -F'\t' -v pattern="$1" -v role="${2:-}" '$7 ~ pattern && (role == "" || $5 == role) { print; exit }' \
        "$controls" 2>/dev/null)
    [ -n "$line" ] || return 1
    IFS=$'\t' read -r x y w h _ cstates _ <<<"$line"
    cleft=$x
    ctop=$y
    cwidth=$w
    cheight=$h
    cx=$((x + w / 2))
    cy=$((y + h / 2))
}
# Whether the control `name` is shown with the state `state` ("focused", "checked", "disabled").
control_is() { find_control "$1" "${3:-}" && [[ ",$cstates," == *",$2,"* ]]; }
control_is_not() { find_control "$1" "${3:-}" && [[ ",$cstates," != *",$2,"* ]]; }
no_control() { ! find_control "$@"; }
# Waits for the control `name` (of `role`, when given) and clicks its middle with `button` (1).
click_control() {
    wait_for 20 "the control \"$1\"" find_control "$1" "${2:-}"
    xdotool mousemove "$cx" "$cy" click "${3:-1}"
}
# Clicks the control `name` (of `role`) until `condition` (a shell command) holds, at most three
# times: a press on a panel still settling can miss on a loaded machine.
click_control_until() {
    local name=$1 role=$2
    shift 2
    for _ in 1 2 3; do
        click_control "$name" "$role"
        poll 5 "$@" && return 0
    done
    return 1
}
# The first control `name` (of `role`) whose middle lies inside the rectangle `x y width height`
# (where the log says a dialog stands, for one), clicked.
click_control_within() {
    local name=$1 role=$2 left=$3 top=$4 width=$5 height=$6
    inside() {
        awk -F'\t' -v name="$name" -v role="$role" -v l="$left" -v t="$top" -v w="$width" -v h="$height" '
            $7 == name && (role == "" || $5 == role) {
                x = $1 + int($3 / 2); y = $2 + int($4 / 2)
                if (x >= l && x < l + w && y >= t && y < t + h) { print x, y; found = 1; exit }
            }
            END { exit !found }' "$controls" 2>/dev/null >"$work/inside"
    }
    wait_for 20 "the control \"$name\" inside $left,$top ${width}x$height" inside
    read -r cx cy <"$work/inside"
    xdotool mousemove "$cx" "$cy" click 1
}
# The same for the first control whose name matches `pattern`.
click_control_matching() {
    wait_for 20 "a control matching /$1/" find_control_matching "$1" "${2:-}"
    xdotool mousemove "$cx" "$cy" click "${3:-1}"
}
# Waits for the control `name` (of `role`) and clicks at `dx`, `dy` from its top left corner (a
# negative one counts from its right or bottom edge, "mid" is its middle) with `button` (1), of the
# `nth` such control: for what a control draws inside itself.
click_in_control() {
    wait_for 20 "the control \"$1\"" find_control "$1" "$2" "${6:-1}"
    local dx=$3 dy=$4
    [ "$dx" = mid ] && dx=$((cwidth / 2))
    [ "$dy" = mid ] && dy=$((cheight / 2))
    if ((dx < 0)); then dx=$((cwidth + dx)); fi
    if ((dy < 0)); then dy=$((cheight + dy)); fi
    xdotool mousemove $((cleft + dx)) $((ctop + dy)) click "${5:-1}"
}
# Whether the control with the keyboard focus is of `role`.
focus_on_role() { awk -F'\t' -v role="$1" '$5 == role && $6 ~ /focused/ { found = 1; exit } END { exit !found }' "$controls" 2>/dev/null; }
# Waits for the control `name` to have the keyboard focus.
wait_focused() { wait_for 20 "the focus in \"$1\"" control_is "$1" focused "${2:-}"; }

# A scenario may set `server_options` (extra arguments of the dev server), `client_logging` (more
# logging rules) and `floating_cards` (the partner cards that float over the app that it wants:
# "offerPopup", "askRating") before sourcing this.
"$devserver" --requests "$work/requests.log" ${server_options[@]+"${server_options[@]}"} >"$work/server.log" 2>&1 &
pids+=($!)
wait_for 30 "dev server" has_line server "listening on"
address=$(sed -n 's/^devserver: listening on //p' "$work/server.log")

# The throw-away keyring is the suite's: what an earlier scenario stored (a draft it left,
# settings it changed) must not come back in this one's screens. A real one is left alone.
# The demo's team offer and its question after a played game would float over what a scenario
# clicks: each is off unless the scenario wants it.
if [ "${TARVOLIN_KEYRING:-}" = 1 ]; then
    secret-tool clear xdg:schema org.tarvolin.Settings 2>/dev/null || true
    for card in offerPopup askRating; do
        [[ " ${floating_cards:-} " == *" $card "* ]] && continue
        printf off | secret-tool store --label="Tarvolin: tarvolin.$card" xdg:schema org.tarvolin.Settings \
            tarvolin "tarvolin.$card"
    done
fi

# The program's own runtime folder: one copy runs per executable path, and a program the developer
# runs from the same build must not make this one the second.
mkdir -m 700 "$work/run"
# The demo's messages are hours old: on a clock of the evening, day lines never cut a channel
# open on the screen in two, so a scenario's fixed points stay where its rows are.
utc_hour=$((10#$(date -u +%H)))
evening=$(( (20 - utc_hour + 36) % 24 - 12 ))
TZ=$(printf 'EVE%+d' $((-evening))) TARVOLIN_CONTROLS=$controls XDG_RUNTIME_DIR=$work/run TARVOLIN_SITE=$address TARVOLIN_DIRECT=$address TARVOLIN_GIFS=$address/dev/gifs/api/v1/ \
    QT_QPA_PLATFORM=xcb \
    QT_LOGGING_RULES="tarvolin.app.debug=true;tarvolin.workspace.debug=true${client_logging:+;$client_logging}" "$program" \
    >"$work/client.log" 2>&1 &
client=$!
pids+=($client)
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Tarvolin$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 30 "client window" find_window
xdotool windowsize "$window" 1200 760
xdotool windowfocus --sync "$window"

# The sign-in page opens on the e-mail field once the session's restore has ended (a token left by
# another run is refused first).
wait_for 20 "sign-in page" has_line client "shows the page sign-in"
xdotool type --delay 20 "demo@example.com"
xdotool key Return
wait_for 20 "mailed code" has_line server "code for demo@example.com"
code=$(sed -n 's/^devserver: code for demo@example.com: //p' "$work/server.log" | tail -n 1)
xdotool type --delay 40 "$code"

wait_for 20 "gateway identify" has_line requests "gateway identify"
wait_for 20 "READY" has_line requests "gateway ready "
read -r first second _ < <(sed -n 's/^gateway ready //p' "$work/requests.log" | head -n 1)

# Opens the rail's second server, the demo's "Chess Club", with a real click on its button.
open_second_server() {
    click_control "Chess Club" Button
    wait_for 20 "GET of the second server's members" has_line requests "GET /api/v1/guilds/$second/members\$"
}

# A picture of the whole display into `file` (PNG), as the screen shows it (the test command names
# the grabber).
grab_screen() {
    "${TARVOLIN_SCREEN_GRAB:?the screen grabber}" 2>/dev/null | pnmtopng >"$1" 2>/dev/null && test -s "$1"
}
# Keeps a picture of the whole display under `name`.
screenshot() {
    grab_screen "$artefacts/$1" || fail "no screenshot"
}
