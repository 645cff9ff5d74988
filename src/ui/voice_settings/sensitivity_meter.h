// SensitivityMeter: the live input level against the gate. Automatic: the level in green while
// the gate is open, muted while it is closed. Manual: amber up to the threshold, green beyond it.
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

class SensitivityMeter : public QWidget
{
    Q_OBJECT

public:
    explicit SensitivityMeter(QWidget *parent = nullptr);

    void showLevel(const std::optional<VoiceLevel> &level, double threshold, bool automatic);
    const QList<MeterFill> &fills() const { return m_fills; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QList<MeterFill> m_fills;
};

} // namespace tarvolin
