#include "ui/common/modal_layer.h"

#include "design_system/motion.h"
#include "design_system/soft_shadow.h"
#include "design_system/theme.h"
#include "ui/common/dialog_result.h"
#include "ui/common/focus_inside.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/ui_logging.h"
#include "ui/common/views_metrics.h"
#include "ui/common/width_bands.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace tarvolin {

using namespace views_metrics;

namespace {

constexpr qreal kRadius = tokens::panelRadius;
constexpr int kLine = tokens::thinLine;

// The panel's outline: every corner rounded on a centred dialog, the top ones on a sheet, none
// on a dialog that fills the window.
QPainterPath outline(const QRectF &panel, bool topOnly, qreal radius)
{
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(panel);
        return path;
    }
    path.addRoundedRect(topOnly ? panel.adjusted(0, 0, 0, radius) : panel, radius, radius);
    if (topOnly) {
        QPainterPath cut;
        cut.addRect(panel);
        path = path.intersected(cut);
    }
    return path;
}

// Whether a form takes what height it is given: something in it grows, or a part of it, placed
// by hand, has no height of its own to keep.
bool fillsItsRoom(const QLayout *form)
{
    if (!form || (form->expandingDirections() & Qt::Vertical))
        return true;
    for (int i = 0; i < form->count(); ++i) {
        const QWidget *part = form->itemAt(i)->widget();
        if (part && !part->isHidden() && !part->sizeHint().isValid())
            return true;
    }
    return false;
}

}  // namespace

ModalLayer *ModalLayer::open(QDialog *dialog, ModalPlacement placement)
{
    QWidget *parent = dialog->parentWidget();
    if (!parent) {
        dialog->open();
        return nullptr;
    }
    auto *layer = new ModalLayer(dialog, parent->window(), placement);
    layer->enter();
    return layer;
}

ModalLayer *ModalLayer::of(const QDialog *dialog)
{
    for (QWidget *at = dialog ? dialog->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (auto *layer = qobject_cast<ModalLayer *>(at))
            return layer;
    }
    return nullptr;
}

ModalLayer::ModalLayer(QDialog *dialog, QWidget *window, ModalPlacement placement)
    : QWidget(window), m_dialog(dialog), m_scroll(new QScrollArea(this)), m_placement(placement),
      m_narrow(placement.narrowBelow > 0 ? window->width() < placement.narrowBelow
                                         : width_bands::isNarrow(window->width()))
{
    setObjectName(QStringLiteral("modalLayer"));
    if (QWidget *focused = QApplication::focusWidget(); focused && window->isAncestorOf(focused))
        m_focusBefore = focused;
    // Asked for before the dialog moves here: moving loses it.
    if (QWidget *wanted = dialog->focusWidget(); wanted && dialog->isAncestorOf(wanted))
        m_focusFirst = wanted;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The panel is painted here; the area around the dialog stays see-through, and so does the
    // dialog unless it fills itself.
    const bool fills = dialog->autoFillBackground();
    m_scroll->setWidget(dialog);
    dialog->setAutoFillBackground(fills);
    dialog->installEventFilter(this);
    window->installEventFilter(this);
    connect(dialog, &QDialog::finished, this, &ModalLayer::leave);
    connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
    new KeepOnTop(this);
    new FocusInside(this, dialog);
    arrange();
}

void ModalLayer::enter()
{
    show();
    m_dialog->open();
    QWidget *first = m_focusFirst;
    if (!first || !first->isVisible() || !first->isEnabled()) {
        const QList<QWidget *> stops = tabStopsInside(m_dialog);
        first = stops.isEmpty() ? m_dialog : stops.first();
    }
    first->setFocus(Qt::OtherFocusReason);
    const int ease = m_placement.eases ? motion::duration(modalEntranceMs) : 0;
    if (ease <= 0)
        return;
    auto *fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade);
    auto *entrance = new QPropertyAnimation(fade, "opacity", fade);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    entrance->setEasingCurve(QEasingCurve::OutCubic);
    entrance->setDuration(ease);
    // The effect draws the whole layer off screen: it goes once the dialog is in.
    connect(entrance, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModalLayer::leave()
{
    if (isHidden())
        return;
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    hide();
    qCDebug(lcUi).noquote() << QStringLiteral("the dialog \"%1\" closed").arg(m_dialog->windowTitle());
}

int ModalLayer::inset() const
{
    return m_placement.inset > 0 ? m_placement.inset : modalInset;
}

qreal ModalLayer::radius() const
{
    return m_placement.radius > 0 ? m_placement.radius : kRadius;
}

void ModalLayer::arrange()
{
    const QWidget *window = parentWidget();
    if (!window)
        return;
    setGeometry(window->rect());
    // A narrow window gives the dialog its whole width: a width the dialog fixed for a wide
    // window, when it opened or as its content changed since, would leave it a column at the left.
    if (m_narrow && (m_dialog->minimumWidth() > 0 || m_dialog->maximumWidth() < QWIDGETSIZE_MAX)) {
        m_dialog->setMinimumWidth(0);
        m_dialog->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    const QSize room = size();
    QMargins border;
    if (m_narrow && m_placement.narrowForm == NarrowForm::FullWindow) {
        m_panel = rect();
        // A form with nothing to grow keeps its own height at the top, the panel going on below
        // it, rather than spreading its lines down the window.
        const bool grows = fillsItsRoom(m_dialog->layout());
        const int natural = m_dialog->hasHeightForWidth() ? m_dialog->heightForWidth(room.width())
                                                          : m_dialog->sizeHint().height();
        m_dialog->setMaximumHeight(grows ? QWIDGETSIZE_MAX : std::max(natural, m_dialog->minimumHeight()));
    } else {
        const QSize fits = m_narrow ? QSize(room.width(), int(room.height() * modalSheetMaxHeight))
                                    : room - QSize(2 * inset(), 2 * inset());
        border = m_narrow ? QMargins(0, kLine, 0, 0) : QMargins(kLine, kLine, kLine, kLine);
        const QSize frame(border.left() + border.right(), border.top() + border.bottom());
        const int wanted = m_placement.width > 0 ? m_placement.width : m_dialog->sizeHint().width();
        int width = m_narrow ? room.width()
                             : std::clamp(std::max(wanted, m_dialog->minimumWidth()) + frame.width(), 0,
                                          std::max(0, fits.width()));
        const int inner = std::max(0, width - frame.width());
        const int tall = m_placement.height > 0 && !m_narrow ? m_placement.height
                         : m_dialog->hasHeightForWidth()    ? m_dialog->heightForWidth(inner)
                                                            : m_dialog->sizeHint().height();
        const int height = std::clamp(std::max(tall, m_dialog->minimumHeight()) + frame.height(), 0,
                                      std::max(0, fits.height()));
        // A dialog taller than its room scrolls: the scroll bar stands beside it, where it would
        // otherwise take the dialog's width and bring a sideways bar.
        if (!m_narrow && std::max(tall, m_dialog->minimumHeight()) + frame.height() > fits.height())
            width = std::min(width + m_scroll->verticalScrollBar()->sizeHint().width(), std::max(0, fits.width()));
        if (m_narrow) {
            m_panel = QRect(0, room.height() - height, width, height);
        } else {
            const int spare = room.height() - 2 * inset() - height;
            const int top = inset() + int(spare / 2.0 * (1 + std::clamp(m_placement.alignY, -1.0, 1.0)));
            m_panel = QRect((room.width() - width) / 2, top, width, height);
        }
    }
    const QRect inside = m_panel.marginsRemoved(border);
    m_scroll->setGeometry(inside);
    if (m_panel != m_logged) {
        m_logged = m_panel;
        qCDebug(lcUi).noquote() << QStringLiteral("the dialog \"%1\" stands at %2,%3 %4x%5")
                                       .arg(m_dialog->windowTitle())
                                       .arg(m_panel.x()).arg(m_panel.y()).arg(m_panel.width()).arg(m_panel.height());
    }
    if (border.isNull()) {
        m_scroll->clearMask();
    } else {
        const QPainterPath shape = outline(QRectF(QPointF(0, 0), inside.size()), m_narrow, radius() - kLine);
        m_scroll->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    update();
}

bool ModalLayer::eventFilter(QObject *watched, QEvent *event)
{
    const bool resized = watched == parentWidget() && event->type() == QEvent::Resize;
    // The dialog's content changed its size (a list loaded, a form switched).
    const bool relaid = watched == m_dialog && event->type() == QEvent::LayoutRequest;
    if (resized || relaid)
        arrange();
    return QWidget::eventFilter(watched, event);
}

bool ModalLayer::event(QEvent *event)
{
    // The window's shortcuts wait while a dialog is in front, as they would for a window of its own.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool ModalLayer::focusNextPrevChild(bool next)
{
    if (focusAround(m_dialog, next)) {
        if (QWidget *focused = QApplication::focusWidget())
            m_scroll->ensureWidgetVisible(focused);
    }
    return true;
}

void ModalLayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_dialog->reject();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalLayer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Only a press on the scrim, beside the panel, closes the dialog.
    if (!m_panel.contains(event->position().toPoint()))
        m_dialog->reject();
}

void ModalLayer::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    const bool fills = m_panel == rect();
    if (fills) {
        painter.fillRect(m_panel, palette.surfaceRaised);
        return;
    }
    painter.fillRect(rect(), palette.scrim);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = kLine / 2.0;
    const QRectF panel = QRectF(m_panel).adjusted(half, half, -half, m_narrow ? half : -half);
    if (!m_narrow)
        paintSoftShadow(painter, panel, radius(), palette.shadow1, modalShadowSpread, modalShadowOffset);
    painter.setPen(QPen(palette.border, kLine));
    painter.setBrush(palette.surfaceRaised);
    painter.drawPath(outline(panel, m_narrow, radius()));
}

QCoro::Task<int> showModal(QDialog *dialog, ModalPlacement placement)
{
    ModalLayer::open(dialog, placement);
    co_return co_await dialogResult(dialog);
}

QCoro::Task<> showModalOnce(QDialog *dialog, ModalPlacement placement)
{
    const QPointer<QDialog> held(dialog);
    co_await showModal(dialog, placement);
    if (held)
        held->deleteLater();
}

} // namespace tarvolin
