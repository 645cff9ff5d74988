#!/usr/bin/env bash
# Voice in the real program against the dev server's media server: a click on a voice channel
# where members speak joins its room, and their voices reach the speaker (the sound server's null
# sink, measured at its monitor: silent before, loud after); then the microphone, unmuted, carries
# a tone played into the virtual microphone to the media server, which hears the account speak.
# Runs inside scripts/with-pulse.sh; screenshot kept.
source "$(dirname "$0")/e2e_session.sh"

# The loudness (RMS of 16-bit samples) of one second at the speaker's monitor.
speaker_level() {
    timeout 1 parec -d speaker.monitor --raw --format=s16le --rate=48000 --channels=1 \
        >"$work/speaker.raw" 2>/dev/null || true
    python3 -c '
import math, sys
from array import array
samples = array("h")
samples.frombytes(open(sys.argv[1], "rb").read()[: 96000 // 2 * 2])
print(int(math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))))' "$work/speaker.raw"
}
# Polls the speaker for at most `seconds` until a second of it is louder than `threshold`; sets
# `heard` to the last level.
heard=0
speaker_louder_than() {
    local threshold=$1 seconds=$2
    for _ in $(seq "$seconds"); do
        heard=$(speaker_level)
        [ "$heard" -gt "$threshold" ] && return 0
    done
    return 1
}

wait_for 20 "the first channel" has_line requests "GET /api/v1/channels/.*/messages"
quiet=$(speaker_level)
[ "$quiet" -lt 30 ] || fail "the speaker is not silent before joining (level $quiet)"

# The third server of the rail, Северный форпост; its room "Общий голосовой" has speaking members.
click_control "Северный форпост" Button
wait_for 20 "GET of the third server's members" has_line requests "GET /api/v1/guilds/500/members\$"
click_control_matching '^Общий голосовой' Button
wait_for 20 "voice ticket" has_line requests "POST /api/v1/channels/5011/voice\$"
wait_for 20 "the account in the media room" has_line server "media: 100 joined voice:5011\$"
# The members' voices; the second measured first carries the join's own sound and is not counted.
speaker_level >/dev/null
speaker_louder_than 300 20 || fail "no voice at the speaker after joining (last level $heard)"
screenshot voice-joined.png

# The microphone starts muted: its button in the own-account area (under the voice panel now)
# unmutes it, and a tone played into the virtual microphone is heard by the media server.
has_line server "media: 100 speaks in voice:5011\$" && fail "the muted account was heard"
click_control "Turn the microphone on" Button
pacat --device=microphone_feed --raw --format=s16le --rate=48000 --channels=1 \
    < <(python3 -c '
import math, sys
from array import array
tone = array("h", (int(8000 * math.sin(2 * math.pi * 440 * i / 48000)) for i in range(48000 * 8)))
sys.stdout.buffer.write(tone.tobytes())') &
pids+=($!)
wait_for 20 "the account heard at the media server" has_line server "media: 100 speaks in voice:5011\$"
screenshot voice-speaking.png
echo "e2e: joined a voice room, heard its members (level $heard after $quiet before) and was heard;" \
    "screenshots $artefacts/voice-joined.png, $artefacts/voice-speaking.png"
