/*
 * Builds a strip whose look is fixed when it is made: the constructor reads the voice object once,
 * to choose between a labelled button and a disabled one with a progress circle, and keeps no
 * reference to it. Two small painted widgets serve it, one still and one turned by its own timer.
 * The only thing that leaves the strip is the stop callback, run on a click.
 */
#include "ui/voice_panels/sharing_strip.h"

#include "ui/voice_panels/voice_panels_metrics.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "voice/voice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

namespace {

// A small circle drawn as a turning arc while the share stops.
class StopProgress : public QWidget
{
public:
    explicit StopProgress(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        m_turn.setInterval(50);
        // Twelve ticks of 30 degrees make a full turn in 600 ms; the remainder keeps the angle
        // from 0 to 330.
        connect(&m_turn, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        m_turn.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(TarvolinTheme::paletteOf(this).danger, 2, Qt::SolidLine, Qt::RoundCap));
        // QPainter takes angles in sixteenths of a degree, counter-clockwise, so the negated start
        // turns the arc clockwise: an angle of 30 starts at -480. The inset of 2 leaves room for
        // the pen, which reaches 1 pixel beyond the rectangle.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_turn;
    int m_angle = 0;
};

// The round mark of something live.
class LiveDot : public QWidget
{
public:
    explicit LiveDot(QWidget *parent) : QWidget(parent) { setFixedSize(liveDot, liveDot); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TarvolinTheme::paletteOf(this).dangerStrong);
        painter.drawEllipse(rect());
    }
};

} // namespace

SharingStrip::SharingStrip(const Voice &voice, std::function<void()> onStop, QWidget *parent) : QWidget(parent)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(panelPadding, panelSpacing, panelPadding, panelSpacing);
    column->setSpacing(panelSpacing);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new LiveDot(this));
    auto *text = new QLabel(l10n.youAreSharingScreen(), this);
    text->setTextFormat(Qt::PlainText);
    QPalette accent = text->palette();
    accent.setColor(QPalette::WindowText, palette.accentText);
    text->setPalette(accent);
    line->addWidget(text, 1);
    column->addLayout(line);

    m_stop = new QPushButton(this);
    setLook(m_stop, looks::borderedDanger);
    // Set in both states, since the button has no text while the circle stands in its place.
    m_stop->setAccessibleName(l10n.stopSharing());
    if (voice.stoppingScreen()) {
        // Disabled, the button emits no clicks, so the callback cannot run again from this strip.
        m_stop->setEnabled(false);
        auto *inside = new QHBoxLayout(m_stop);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(new StopProgress(m_stop), 0, Qt::AlignCenter);
    } else {
        m_stop->setText(l10n.stopSharing());
    }
    connect(m_stop, &QPushButton::clicked, this, [onStop = std::move(onStop)] { onStop(); });
    column->addWidget(m_stop);
}

} // namespace tarvolin
