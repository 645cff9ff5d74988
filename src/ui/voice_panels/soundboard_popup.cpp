/*
 * Lays a transparent child widget over the whole window and places the soundboard panel on it,
 * above the control it belongs to. The constructor and each resize of the window go through
 * arrange(), which takes the place from SoundboardPopupGeometry; paintEvent() computes it again
 * from the same inputs, so box and arrow stay with the panel. A press beside the panel, Escape and
 * the panel's closeRequested all end in close(), which emits gone() and then deletes the widget
 * together with the panel.
 */
#include "ui/voice_panels/soundboard_popup.h"

#include "ui/voice_panels/soundboard_panel.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace tarvolin {

using namespace voice_panels_metrics;

SoundboardPopup::SoundboardPopup(QWidget *window, QRect anchor, std::optional<int> roomTop,
                                 SoundboardPanel *panel)
    : QWidget(window), m_anchor(anchor), m_roomTop(roomTop), m_focusBefore(QApplication::focusWidget()),
      m_panel(panel)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    panel->setParent(this);
    panel->setAutoFillBackground(false);
    connect(panel, &SoundboardPanel::closeRequested, this, &QWidget::close);
    // No layout holds the popup, so it has to watch the window to keep covering it.
    window->installEventFilter(this);
    arrange();
    show();
    raise();
    // isVisible() is true only once the popup itself is shown, so this test must follow show().
    // Without a search field the popup takes the focus, so that Escape still arrives.
    if (panel->search()->isVisible())
        panel->search()->setFocus();
    else
        setFocus();
}

// Covers a window deleted with the popup still open; after a close m_gone is set and nothing is
// emitted twice.
SoundboardPopup::~SoundboardPopup()
{
    if (!m_gone)
        Q_EMIT gone();
}

void SoundboardPopup::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Told at once: the deletion that follows waits for the event loop.
    if (!std::exchange(m_gone, true))
        Q_EMIT gone();
}

QRect SoundboardPopup::panelRect() const
{
    return m_panel->geometry();
}

void SoundboardPopup::arrange()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    const SoundboardPopupGeometry geometry = SoundboardPopupGeometry::of(window->size(), m_anchor, m_roomTop);
    m_panel->setFixedWidth(popupWidth);
    m_panel->setGeometry(geometry.rect(m_panel->contentHeight()));
    update();
}

bool SoundboardPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void SoundboardPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        // close() only schedules the deletion, so members can still be read. The pointer is null
        // if that widget has been deleted meanwhile.
        if (m_focusBefore)
            m_focusBefore->setFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SoundboardPopup::mousePressEvent(QMouseEvent *event)
{
    if (!panelRect().contains(event->position().toPoint()))
        close();
}

void SoundboardPopup::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the one pixel border falls on whole pixels.
    const QRectF box = QRectF(panelRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const SoundboardPopupGeometry geometry = SoundboardPopupGeometry::of(size(), m_anchor, m_roomTop);
    // Near a window edge the popup is pushed sideways; the clamp keeps the arrow's base off the
    // rounded corners.
    const qreal tip = std::clamp<qreal>(geometry.arrowX, box.left() + tokens::panelRadius + popupArrow,
                                        box.right() - tokens::panelRadius - popupArrow);
    QPainterPath shape;
    shape.addRoundedRect(box, tokens::panelRadius, tokens::panelRadius);
    QPainterPath arrow;
    arrow.moveTo(tip - popupArrow, box.bottom());
    arrow.lineTo(tip, box.bottom() + popupArrow);
    arrow.lineTo(tip + popupArrow, box.bottom());
    arrow.closeSubpath();
    // United into one outline, so no border line crosses the arrow's base.
    shape = shape.united(arrow);
    painter.fillPath(shape, palette.surface);
    painter.setPen(QPen(palette.borderStrong, 1));
    painter.drawPath(shape);
}

} // namespace tarvolin
