// A sound's times as the client reads them from the server, and the trimmer's rules on what was
// read: the input is a sound probe and a soundboard sound as JSON, one per line, then the
// trimmer's moves over raw 64-bit numbers of the input's tail. Whatever the server sends, the
// times read stay within the longest sound, the part stays within the file and within its
// bounds, and the labels stay as few as the width holds.
#include "fuzz_support.h"

#include "api/json_value.h"
#include "api/models/expressions.h"
#include "api/models/sound_times.h"
#include "l10n/l10n.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/sound_trim_rules.h"

#include <QSizeF>

#include <cstring>
#include <limits>

using namespace tarvolin;

namespace {

template<typename Read>
void attempt(Read &&read)
{
    try {
        read();
    } catch (const FormatError &) {
    }
}

bool withinTheLongest(qint64 ms)
{
    return ms >= 0 && ms <= kSoundLongestMs;
}

// The labels for a duration at a few widths: never more than the room, always the end's.
void labels(qint64 duration, qsizetype most)
{
    for (const bool narrow : {false, true}) {
        const QStringList shown = timeLabels(L10n::of(), duration, narrow, most);
        fuzz::require(!shown.isEmpty() && shown.size() <= std::max<qsizetype>(most, 1), "more labels than room");
    }
}

// The trimmer over what the server's probe said.
void trim(const SoundProbe &probe, QByteArrayView moves)
{
    fuzz::require(withinTheLongest(probe.durationMs) && withinTheLongest(probe.startMs),
                  "a probe's time read past the longest sound");
    const qint64 duration = probe.durationMs;
    SoundPart part = initialPart(probe);
    fuzz::require(0 <= part.start && part.start <= part.end && part.end <= duration, "the first part left the file");
    labels(duration, 64);
    waveBars(drawnPeaks(probe.peaks, true), QSizeF(420, 60));
    while (moves.size() >= 9) {
        qint64 value;
        std::memcpy(&value, moves.data() + 1, sizeof value);
        switch (std::uint8_t(moves[0]) % 3) {
        case 0:
            part = moveStart(part, value);
            break;
        case 1:
            part = moveEnd(part, duration, value);
            break;
        default:
            part = moveWhole(part, duration, value);
        }
        moves = moves.sliced(9);
        // A file shorter than the shortest part cannot hold one: only its bounds are asked then.
        if (duration >= sound_part::shortest) {
            fuzz::require(0 <= part.start && part.end <= duration, "a move left the file");
            const qint64 length = part.end - part.start;
            fuzz::require(length >= sound_part::shortest && length <= sound_part::longest, "a move broke the length");
        }
        soundClock(L10n::of(), part.start, true);
        partSeconds(L10n::of(), part.end - part.start);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QList<QByteArray> lines = input.split('\n');
    const QByteArrayView tail = lines.size() > 2 ? QByteArrayView(input).sliced(lines[0].size() + lines[1].size() + 2)
                                                 : QByteArrayView();
    attempt([&] {
        const SoundProbe probe = SoundProbe::fromJson(JsonValue::parse(lines.value(0)));
        trim(probe, tail);
    });
    attempt([&] {
        const ServerSound sound = ServerSound::fromJson(JsonValue::parse(lines.value(1)));
        fuzz::require(withinTheLongest(sound.startMs) && withinTheLongest(sound.endMs),
                      "a sound's time read past the longest sound");
        fuzz::require(withinTheLongest(soundPartMs(sound.startMs, sound.endMs)), "a part longer than the longest sound");
    });
    // The rules alone, on the ends of the range as well as on the input's own numbers.
    qint64 raw[2] = {std::numeric_limits<qint64>::max(), 1'000'000'000'000};
    std::memcpy(raw, data, std::min(size, sizeof raw));
    for (const qint64 duration : raw) {
        labels(duration, qsizetype(std::uint8_t(size)) - 2);
        // The input's bytes can make the lowest number, which has no negation.
        const qint64 opposite = duration == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                              : -duration;
        fuzz::require(withinTheLongest(soundPartMs(duration, opposite)), "a part longer than the longest sound");
    }
    return 0;
}
