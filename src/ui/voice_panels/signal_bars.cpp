/*
 * Paints a fixed row of bars along the widget's bottom edge, the connected flag deciding only how
 * strong the bars after the first are.
 */
#include "ui/voice_panels/signal_bars.h"

#include "ui/voice_panels/voice_panels_metrics.h"

#include "design_system/theme.h"

#include <QPainter>

#include <iterator>

namespace tarvolin {

using namespace voice_panels_metrics;

SignalBars::SignalBars(QColor TarvolinPalette::*colour, bool connected, QWidget *parent)
    : QWidget(parent), m_colour(colour), m_connected(connected)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SignalBars::sizeHint() const
{
    const int count = int(std::size(signalBars));
    // There is one gap fewer than bars, so 3 bars take 3 widths and 2 gaps. The last height serves
    // as the widget's, so it must be the largest.
    return {count * signalBarWidth + (count - 1) * signalBarGap, signalBars[count - 1]};
}

void SignalBars::paintEvent(QPaintEvent *)
{
    // Looked up at each paint, so the bars follow the current palette.
    const QColor colour = TarvolinTheme::paletteOf(this).*m_colour;
    QPainter painter(this);
    const int bottom = height();
    int left = 0;
    for (int i = 0; i < int(std::size(signalBars)); ++i) {
        painter.fillRect(QRect(left, bottom - signalBars[i], signalBarWidth, signalBars[i]),
                         i == 0 || m_connected ? colour : withAlpha(colour, signalDimmed));
        left += signalBarWidth + signalBarGap;
    }
}

} // namespace tarvolin
