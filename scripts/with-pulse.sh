#!/usr/bin/env bash
# Runs a command with a throw-away PulseAudio sound server of its own: a null sink as the speaker
# and a virtual microphone (a source fed from a second null sink, which a test may play a tone
# into), both the defaults, and a second, silent input (the speaker's monitor) to switch to. Its
# folders live in a temporary folder that goes with it.
set -euo pipefail
pulse_home=$(mktemp -d)
pulse_pid=
stop() {
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
    rm -rf "$pulse_home"
}
trap stop EXIT
export PULSE_RUNTIME_PATH=$pulse_home/run PULSE_STATE_PATH=$pulse_home/state
export PULSE_SERVER=unix:$pulse_home/native PULSE_COOKIE=$pulse_home/cookie
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --log-target=stderr --log-level=error \
    --load="module-native-protocol-unix socket=$pulse_home/native auth-anonymous=1" \
    --load="module-null-sink sink_name=speaker sink_properties=device.description=Speaker" \
    --load="module-null-sink sink_name=microphone_feed sink_properties=device.description=Feed" \
    --load="module-remap-source master=microphone_feed.monitor source_name=microphone source_properties=device.description=Microphone" \
    --load="module-remap-source master=speaker.monitor source_name=line_in source_properties=device.description=Line" \
    </dev/null 2>"$pulse_home/log" &
pulse_pid=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
    echo "with-pulse: the sound server did not start:" >&2
    cat "$pulse_home/log" >&2
    exit 1
fi
pactl set-default-sink speaker
pactl set-default-source microphone
export TARVOLIN_PULSE=1
"$@"
