// SensitivityMeter: the live input level against the gate. Automatic: the level in green while
// the gate is open, muted while it is closed. Manual: amber up to the threshold, green beyond it.
// The microphone check's level bar is one too, of its own height and fill.
#pragma once

#include "design_system/palette.h"
#include "voice/denoise_native.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace tarvolin {

// One stretch of the meter's fill, as shares of its width.
struct MeterFill
{
    double from;
    double to;
    QColor TarvolinPalette::*colour;

    bool operator==(const MeterFill &) const = default;
};

// Where `db` lies on the meter: −100 dB and below at 0, 0 dB and above at 1.
double meterShare(double db);
// The fills over the track, left to right; none while no level is known.
QList<MeterFill> meterFills(const std::optional<VoiceLevel> &level, double threshold, bool automatic);
// The microphone check's fill for a level of 0 to 1: green once it is above 5 %, else muted.
QList<MeterFill> checkFills(double level);

class SensitivityMeter : public QWidget
{
    Q_OBJECT

public:
    explicit SensitivityMeter(int barHeight, QWidget *parent = nullptr);

    void showLevel(const std::optional<VoiceLevel> &level, double threshold, bool automatic);
    // `value` is what screen readers read; empty: none.
    void showFills(QList<MeterFill> fills, const QString &value);
    const QList<MeterFill> &fills() const { return m_fills; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const int m_barHeight;
    QList<MeterFill> m_fills;
};

} // namespace tarvolin
