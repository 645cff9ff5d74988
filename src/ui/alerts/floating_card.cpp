/*
 * Draws a rounded, shadowed frame around a child widget that scrolls when it is too tall. One
 * number from 0 to 1 drives the entrance: setValue derives the shadow's strength, the content's
 * opacity and the slide from it, and painting reads it again. The first show event starts the
 * entrance. The size depends on the child and on the window's height, so the card filters events
 * of both and asks for a new layout when either changes.
 */
#include "ui/alerts/floating_card.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "ui/alerts/alerts_metrics.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace tarvolin {

using namespace alerts_metrics;

FloatingCard::FloatingCard(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child), m_scroll(new QScrollArea(this)),
      m_shadow(new QGraphicsDropShadowEffect(this))
{
    setObjectName(QStringLiteral("floatingCard"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    child->setAutoFillBackground(false);
    m_scroll->setWidget(child);
    m_shadow->setBlurRadius(shadowBlur);
    m_shadow->setOffset(0, shadowDown);
    setGraphicsEffect(m_shadow);
    setMaximumWidth(cardWidest);
    child->installEventFilter(this);
    // Starts the card fully transparent, so nothing flashes before the first show event starts the
    // entrance.
    setValue(0);
}

// In a window 1000 high this gives 700. Until an event has recorded the window, it is looked up
// afresh.
int FloatingCard::tallest() const
{
    const QWidget *window = m_window ? m_window : this->window();
    return int(window->height() * cardTallest);
}

QSize FloatingCard::sizeHint() const
{
    const int line = tokens::thinLine;
    const QSize content = m_child->sizeHint().expandedTo(m_child->minimumSize());
    // The width is settled first because a wrapping child's height depends on it. The border takes
    // one line on each side, so the child is measured at the width left inside.
    const int width = std::min(cardWidest, content.width() + 2 * line);
    const int inner = m_child->hasHeightForWidth() ? m_child->heightForWidth(width - 2 * line)
                                                   : content.height();
    return {width, std::min(tallest(), inner + 2 * line)};
}

bool FloatingCard::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        enter();
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // The card's height follows the window's.
        QWidget *window = this->window();
        if (window != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = window;
            // A card without a parent is its own window and needs no filter on itself.
            if (m_window != this)
                m_window->installEventFilter(this);
            updateGeometry();
        }
    }
    return QWidget::event(event);
}

// Only listens: the base returns false, so the window and the child still get their events.
bool FloatingCard::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_window && event->type() == QEvent::Resize)
        || (watched == m_child && event->type() == QEvent::LayoutRequest))
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void FloatingCard::enter()
{
    // Once per card: a card shown again keeps its place.
    if (m_entrance)
        return;
    m_entrance = new QVariantAnimation(this);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(QEasingCurve::OutCubic);
    m_entrance->setDuration(entranceMs);
    connect(m_entrance, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setValue(value.toDouble()); });
    // The animation object exists by now though it never runs, which marks the entrance as done
    // for later showings.
    if (motion::isReduced()) {
        setValue(1);
        return;
    }
    m_entrance->start();
}

void FloatingCard::setValue(double eased)
{
    m_value = eased;
    QColor shadowColor = shadow;
    shadowColor.setAlphaF(shadow.alphaF() * eased);
    m_shadow->setColor(shadowColor);
    if (eased < 1) {
        // The effect is looked up each time instead of kept in a field, because setting another
        // effect, or none, makes Qt delete the old one.
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_scroll->graphicsEffect());
        if (!fade) {
            fade = new QGraphicsOpacityEffect(m_scroll);
            m_scroll->setGraphicsEffect(fade);
        }
        fade->setOpacity(eased);
    } else {
        // Standing still, the content draws straight, without an effect's extra pass.
        m_scroll->setGraphicsEffect(nullptr);
    }
    placeContent();
    update();
}

void FloatingCard::placeContent()
{
    // At a width of 360 the content starts 28 pixels to the right (360 * 0.08 = 28.8, cut to an
    // int), is 14 off at half way and ends at 0. paintEvent uses the same formula, so frame and
    // content move together.
    const int slide = int(width() * entranceSlide * (1 - m_value));
    const int line = tokens::thinLine;
    const QRect inside = rect().adjusted(line, line, -line, -line).translated(slide, 0);
    m_scroll->setGeometry(inside);
    QPainterPath shape;
    // A mask is in the widget's own coordinates, hence the origin at zero. The radius loses the
    // border's width so that the content's corners run parallel to the frame's.
    shape.addRoundedRect(QRectF(QPointF(), inside.size()), cardRadius - line, cardRadius - line);
    m_scroll->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void FloatingCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void FloatingCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_value);
    const int slide = int(width() * entranceSlide * (1 - m_value));
    // A pen is centred on its path, so the half-pixel inset keeps a one-pixel border inside the
    // widget.
    const QRectF card = QRectF(rect()).translated(slide, 0).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.borderStrong, tokens::thinLine));
    painter.setBrush(palette.surfaceRaised);
    painter.drawRoundedRect(card, cardRadius, cardRadius);
}

} // namespace tarvolin
