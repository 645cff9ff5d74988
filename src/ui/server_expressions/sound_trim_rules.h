// The rules of the sound part trimmer that need no widget: the moves of the part and its keys,
// the clock and the time labels, the peaks drawn and the waveform's bars.
#pragma once

#include "ui/server_expressions/expression_rules.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tarvolin {

class L10n;

namespace sound_part {
inline constexpr qint64 shortest = 300;
inline constexpr qint64 longest = 5000;
inline constexpr qint64 step = 100;
inline constexpr qint64 bigStep = 1000;
} // namespace sound_part

// Each move keeps 0 ≤ start, end ≤ duration and 300 ≤ length ≤ 5000, clamping instead of refusing;
// no sum or difference overflows, whatever the times given.
SoundPart moveStart(SoundPart part, qint64 start);
SoundPart moveEnd(SoundPart part, qint64 duration, qint64 end);
SoundPart moveWhole(SoundPart part, qint64 duration, qint64 by);

// How far an arrow key moves a handle; none for any other key.
std::optional<qint64> arrowStep(int key, Qt::KeyboardModifiers modifiers);

// "1:05", with tenths "1:05.4" (Russian "1:05,4"); tenths are cut, not rounded.
QString soundClock(const L10n &l10n, qint64 ms, bool tenths = false);
// Seconds with at most one decimal: 5000 gives "5", 1250 gives "1.3".
QString partSeconds(const L10n &l10n, qint64 ms);
// The labels under the waveform: every 2 s (4 s when narrow), then the duration with tenths; at
// most `most` in all (what the width holds), the step doubled until they fit.
QStringList timeLabels(const L10n &l10n, qint64 duration, bool narrow, qsizetype most);

// All peaks when wide; when narrow the louder of each pair, a last odd one dropped.
QList<std::int64_t> drawnPeaks(const QList<std::int64_t> &peaks, bool narrow);

struct WaveBar
{
    QRectF rect;
    double middle;   // where the bar's middle lies, as a share of the canvas's width

    // Whether the bar is within the part from `startFraction` to `endFraction` of the file.
    bool inside(double startFraction, double endFraction) const
    {
        return startFraction <= middle && middle <= endFraction;
    }
};
// The bars of the peaks on a canvas of `size`, 2 apart. Peaks that would leave a bar under one
// pixel wide are merged, the loudest of each group kept, so a bar never gets a negative width.
QList<WaveBar> waveBars(const QList<std::int64_t> &peaks, QSizeF size);

} // namespace tarvolin
