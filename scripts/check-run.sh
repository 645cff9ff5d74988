#!/usr/bin/env bash
# Runs the README's run command as a newcomer meets it, on a display of its own with a window
# manager and no compositor: scripts/run.sh must build (nothing is left to build after the test
# build), start the dev server and show the main window with something drawn in it, and end with
# the dev server when asked to (SIGTERM). Leaves the run's output and a screenshot in
# ${TARVOLIN_ARTEFACTS:-build/run-check}.
set -euo pipefail
cd "$(dirname "$0")/.."
artefacts=${TARVOLIN_ARTEFACTS:-build/run-check}
mkdir -p "$artefacts"
work=$(mktemp -d)
pids=()
run=""
cleanup() {
    [ -n "$run" ] && kill -KILL -- "-$run" 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "check-run: $*" >&2
    [ -f "$artefacts/run.log" ] && tail -n 40 "$artefacts/run.log" >&2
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
    fail "no $what after $seconds s"
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 30 "virtual display" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_for 30 "window manager" has_window_manager

# In a session of its own, so that what it leaves behind can be seen (and ended) as one group.
setsid scripts/run.sh >"$artefacts/run.log" 2>&1 </dev/null &
run=$!

window=""
find_window() {
    kill -0 "$run" 2>/dev/null || fail "run.sh ended before its window showed"
    window=$(xdotool search --onlyvisible --name '^Tarvolin$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
# The build inside run.sh finds nothing to do; a slow machine still needs a while to start.
wait_for 120 "main window" find_window

# The window's part of the screen (what the display shows, not the window's own buffer) holds
# drawing: more than a handful of colours.
colours=0
drawn() {
    local x y w h
    eval "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^\([XYWIDTHEG]*\)=\([0-9]*\)$/\1=\2/p')"
    x=$((X < 0 ? 0 : X)) y=$((Y < 0 ? 0 : Y))
    w=$((X + WIDTH > 1280 ? 1280 - x : X + WIDTH - x)) h=$((Y + HEIGHT > 800 ? 800 - y : Y + HEIGHT - y))
    [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || return 1
    xwd -root -silent | xwdtopnm 2>/dev/null >"$work/screen.ppm" || return 1
    colours=$(pamcut -left "$x" -top "$y" -width "$w" -height "$h" "$work/screen.ppm" 2>/dev/null \
        | ppmhist -noheader | wc -l)
    [ "$colours" -ge 16 ]
}
wait_for 60 "drawing in the main window (last seen in $colours colours)" drawn
pnmtopng "$work/screen.ppm" >"$artefacts/run.png"

grep -q "^devserver: listening on " "$artefacts/run.log" || fail "the dev server did not say where it listens"

# Asked to end, the run command ends, and nothing it started stays behind.
descendants() {
    local parents=" $1 " found=1
    while [ "$found" = 1 ]; do
        found=0
        while read -r pid ppid; do
            if [[ $parents == *" $ppid "* && $parents != *" $pid "* ]]; then
                parents+="$pid "
                found=1
            fi
        done < <(ps -e -o pid=,ppid=)
    done
    echo "$parents"
}
started=$(descendants "$run")
kill -TERM "$run"
# A process that ended stays a zombie until its parent reaps it.
ended() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null || true)
    [ -z "$state" ] || [[ $state == Z* ]]
}
wait_for 30 "end of run.sh after SIGTERM" ended "$run"
status=0
wait "$run" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "run.sh ended with status $status"
gone() {
    local pid
    for pid in $started; do
        ended "$pid" || return 1
    done
}
wait_for 30 "end of what run.sh started" gone
run=""
echo "check-run: the run command showed its window in $colours colours and ended when asked"
