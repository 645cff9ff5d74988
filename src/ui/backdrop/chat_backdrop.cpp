/*
 * Turns the settings into a cached pixmap and copies it on paint. A settings change rebuilds the
 * layer, and only a real difference drops the pixmap and signals a repaint; the next paint then
 * draws the layer afresh at the size, pixel ratio and look in force. The widget merely forwards
 * its paint events to the painter it owns.
 */
#include "ui/backdrop/chat_backdrop.h"

#include "design_system/theme.h"
#include "state/preferences/preferences.h"
#include "ui/common/theme_change.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

BackdropPainter::BackdropPainter(Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_layer(BackdropLayer::of(preferences))
{
    connect(&preferences, &Preferences::changed, this, &BackdropPainter::follow);
}

void BackdropPainter::follow()
{
    std::optional<BackdropLayer> next = BackdropLayer::of(m_preferences);
    const auto same = [](const std::optional<BackdropLayer> &a, const std::optional<BackdropLayer> &b) {
        if (a.has_value() != b.has_value())
            return false;
        if (!a)
            return true;
        // Pictures are compared by address, which is cheap; equal bytes in another buffer count as
        // a change and cost one redraw.
        return a->preset == b->preset && a->dim == b->dim && a->blur == b->blur
               && (a->picture.has_value() == b->picture.has_value())
               && (!a->picture || a->picture->constData() == b->picture->constData());
    };
    if (same(next, m_layer))
        return;
    m_layer = std::move(next);
    // The key holds no settings, so without clearing it the old pixmap would still match. This has
    // to precede the signal, as a listener may paint at once.
    m_drawnFor.clear();
    Q_EMIT changed();
}

void BackdropPainter::paint(QPainter *painter, const QRect &box, const QWidget *context)
{
    if (!m_layer || box.isEmpty())
        return;
    const bool dark = TarvolinTheme::brightnessOf(context) == Brightness::Dark;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(context);
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    // A dark 400 × 300 box at ratio 2 starts with "400x300@2/1/", followed by the surface colour.
    const QString key = QStringLiteral("%1x%2@%3/%4/%5")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(ratio)
                            .arg(dark)
                            .arg(palette.surface.name(QColor::HexArgb));
    if (key != m_drawnFor) {
        // Allocated in device pixels, 600 × 450 for 400 × 300 at ratio 1.5; the ratio set next
        // lets the layer draw in logical coordinates.
        m_drawn = QPixmap(box.size() * ratio);
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter into(&m_drawn);
        into.setRenderHint(QPainter::Antialiasing);
        m_layer->paint(&into, QRectF(QPointF(0, 0), box.size()), palette, dark);
        into.end();
        m_drawnFor = key;
    }
    painter->drawPixmap(box.topLeft(), m_drawn);
}

ChatBackdrop::ChatBackdrop(Preferences &preferences, QWidget *child, QWidget *parent)
    : QWidget(parent), m_painter(new BackdropPainter(preferences, this))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    if (child)
        fill->addWidget(child);
    connect(m_painter, &BackdropPainter::changed, this, qOverload<>(&QWidget::update));
}

void ChatBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter->paint(&painter, rect(), this);
}

void ChatBackdrop::changeEvent(QEvent *event)
{
    // A new theme needs only a repaint, because the changed brightness or surface alters the key.
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        update();
}

} // namespace tarvolin
