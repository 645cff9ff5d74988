/*
 * Holds the arithmetic of the sound trimmer: how far a part may be moved, how times are written
 * and how peaks become bars. The functions keep no state; the move functions take a part by value
 * and return the changed copy, so a caller can apply a drag again and again to the part it began
 * with. Times are in milliseconds, and the limits are computed with saturating sums, so extreme
 * values stop at the end of the range instead of overflowing.
 */
#include "ui/server_expressions/sound_trim_rules.h"

#include "api/saturating.h"
#include "l10n/l10n.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tarvolin {

namespace {

constexpr qint64 narrowLabelStep = 4000;
constexpr qint64 wideLabelStep = 2000;
constexpr double barGap = 2;
constexpr double barMinHeight = 2;

// Never undefined for crossed bounds, unlike std::clamp: the lower bound then wins.
qint64 within(qint64 value, qint64 low, qint64 high)
{
    return std::max(low, std::min(value, high));
}

// The loudest peak of each of `count` equal groups.
QList<std::int64_t> merged(const QList<std::int64_t> &peaks, qsizetype count)
{
    QList<std::int64_t> out;
    out.reserve(count);
    for (qsizetype group = 0; group < count; ++group) {
        // Groups follow each other without gaps: 5 peaks in 2 groups give 0 to 2 and 2 to 5, the
        // upper index excluded. The from + 1 keeps a group from being empty, which max_element()
        // could not be dereferenced for.
        const qsizetype from = group * peaks.size() / count;
        const qsizetype to = std::max(from + 1, (group + 1) * peaks.size() / count);
        out.append(*std::max_element(peaks.cbegin() + from, peaks.cbegin() + to));
    }
    return out;
}

} // namespace

SoundPart moveStart(SoundPart part, qint64 start)
{
    // The end stays fixed, so the longest length bounds the start from below, though not under 0,
    // and the shortest bounds it from above.
    part.start = within(start, std::max<qint64>(saturatingSub(part.end, sound_part::longest), 0),
                        saturatingSub(part.end, sound_part::shortest));
    return part;
}

SoundPart moveEnd(SoundPart part, qint64 duration, qint64 end)
{
    part.end = within(end, saturatingAdd(part.start, sound_part::shortest),
                      std::min<qint64>(duration, saturatingAdd(part.start, sound_part::longest)));
    return part;
}

SoundPart moveWhole(SoundPart part, qint64 duration, qint64 by)
{
    const qint64 length = saturatingSub(part.end, part.start);
    // The start alone is limited and the end follows, so the length is kept: 1000 to 3000 in a
    // clip of 8000, moved by 7000, becomes 6000 to 8000.
    part.start = within(saturatingAdd(part.start, by), 0, saturatingSub(duration, length));
    part.end = saturatingAdd(part.start, length);
    return part;
}

std::optional<qint64> arrowStep(int key, Qt::KeyboardModifiers modifiers)
{
    const qint64 step = modifiers.testFlag(Qt::ShiftModifier) ? sound_part::bigStep : sound_part::step;
    if (key == Qt::Key_Left)
        return -step;
    if (key == Qt::Key_Right)
        return step;
    return std::nullopt;
}

QString soundClock(const L10n &l10n, qint64 ms, bool tenths)
{
    ms = std::max<qint64>(ms, 0);
    const qint64 seconds = ms / 1000;
    QString text = QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
    // Tenths are cut, not rounded: 65480 ms gives 1:05, or 1:05.4 with tenths.
    if (tenths)
        text += l10n.decimalSeparator() + QString::number(ms % 1000 / 100);
    return text;
}

QString partSeconds(const L10n &l10n, qint64 ms)
{
    // Rounded to tenths, unlike soundClock(): 1250 ms gives 1.3, while 1960 gives 2 without a
    // decimal.
    const qint64 t = std::llround(double(ms) / 100);
    if (t % 10 == 0)
        return QString::number(t / 10);
    return QString::number(t / 10) + l10n.decimalSeparator() + QString::number(std::abs(t % 10));
}

QStringList timeLabels(const L10n &l10n, qint64 duration, bool narrow, qsizetype most)
{
    duration = std::max<qint64>(duration, 0);
    qint64 step = narrow ? narrowLabelStep : wideLabelStep;
    // A step is left out when it lies within a third of a step of the end: t < duration − step / 3
    // (3t < 3·duration − step in whole numbers, as step is no multiple of 3).
    const auto steps = [&] {
        // For 9000 ms and a step of 2000 the bound is 8334, so five steps from 0 to 8000 fit
        // before the end label.
        const qint64 last = duration - step / 3;
        return last <= 0 ? qint64(0) : (last - 1) / step + 1;
    };
    // One place is kept for the end label. With room for 4, those five steps are too many; the
    // step doubles to 4000 and leaves 0 and 4000.
    while (steps() > most - 1 && step <= duration / 2)
        step *= 2;
    QStringList labels;
    // Doubling stops once the step exceeds half the duration, so the count is capped here as well.
    // The end label is added even when there is room for none.
    for (qint64 i = 0, n = std::min<qint64>(steps(), std::max<qsizetype>(most - 1, 0)); i < n; ++i)
        labels << soundClock(l10n, i * step);
    labels << soundClock(l10n, duration, true);
    return labels;
}

QList<std::int64_t> drawnPeaks(const QList<std::int64_t> &peaks, bool narrow)
{
    if (!narrow)
        return peaks;
    QList<std::int64_t> pairs;
    pairs.reserve(peaks.size() / 2);
    for (qsizetype i = 0; i + 1 < peaks.size(); i += 2)
        pairs.append(std::max(peaks[i], peaks[i + 1]));
    return pairs;
}

QList<WaveBar> waveBars(const QList<std::int64_t> &peaks, QSizeF size)
{
    // Each bar at least 1 wide with its gap: no more bars than that fit.
    const qsizetype fit = std::max<qsizetype>(0, qsizetype((size.width() + barGap) / (1 + barGap)));
    const QList<std::int64_t> shown = peaks.size() > fit && fit > 0 ? merged(peaks, fit) : peaks;
    const qsizetype n = fit > 0 ? shown.size() : 0;
    QList<WaveBar> bars;
    if (n == 0)
        return bars;
    bars.reserve(n);
    const double width = (size.width() - double(n - 1) * barGap) / double(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Peaks count as percent of the height. A silent one still gets the minimum height, and
        // one above 100 is cut to the canvas.
        const double height = std::min(size.height(), std::max(barMinHeight, size.height() * double(shown[i]) / 100));
        const double middle = (double(i) + 0.5) / double(n);
        bars.append({QRectF(double(i) * (width + barGap), (size.height() - height) / 2, width, height), middle});
    }
    return bars;
}

} // namespace tarvolin
