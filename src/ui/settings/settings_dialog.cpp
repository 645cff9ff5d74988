#include "ui/settings/settings_dialog.h"

#include "design_system/theme.h"
#include "ui/common/focus_inside.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/width_bands.h"
#include "ui/settings/settings_frame.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/unsaved_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <utility>

namespace tarvolin {

using namespace settings_metrics;

SettingsDialog::SettingsDialog(SettingsFrame *frame, QWidget *window) : QWidget(window), m_frame(frame)
{
    setFocusPolicy(Qt::StrongFocus);
    // Escape closes from wherever the focus is inside; a child that takes Escape itself (an
    // open list, a field that cancels) accepts the override and keeps it. An open drop-down or
    // menu is the innermost: Escape closes it alone, as it would itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!std::exchange(m_escapeForPopup, false)) {
            requestClose();
            return;
        }
        // A drop-down closes itself on the key's override already; anything else is closed as
        // it would close itself.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(popup->focusWidget() ? popup->focusWidget() : popup, &press);
            if (QApplication::activePopupWidget() == popup)
                popup->close();
        }
    });
    replaceFrame(frame);
    window->installEventFilter(this);
    // Whether a popup was open as a key came, before the popup could close on it.
    qApp->installEventFilter(this);
    // Cards and popups raised or added later stay under the scrim.
    new KeepOnTop(this);
    new FocusInside(this, this);
}

void SettingsDialog::replaceFrame(SettingsFrame *frame)
{
    if (m_frame != frame) {
        // Later: the old frame may be running the save that led here.
        m_frame->hide();
        m_frame->deleteLater();
        m_frame = frame;
    }
    frame->setParent(this);
    frame->setAutoFillBackground(true);
    connect(frame, &SettingsFrame::closeRequested, this, &SettingsDialog::requestClose);
    arrange();
    frame->show();
    // The old frame took the focus with it, out of the dialog; Escape must still reach it.
    if (isVisible() && !isAncestorOf(QApplication::focusWidget()))
        setFocus();
}

QRect SettingsDialog::frameRect(QSize size)
{
    if (width_bands::isNarrow(size.width()))
        return QRect(QPoint(0, 0), size);
    const int width = std::clamp(size.width() - 2 * dialogInset, 0, dialogMaxWidth);
    const int height = std::clamp(size.height() - 2 * dialogInset, 0, dialogMaxHeight);
    return QRect((size.width() - width) / 2, (size.height() - height) / 2, width, height);
}

bool SettingsDialog::requestClose()
{
    if (!m_frame->guard().mayLeave())
        return false;
    closeNow();
    return true;
}

void SettingsDialog::closeNow()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    Q_EMIT closed();
    deleteLater();
}

SettingsDialog *SettingsDialog::of(const QWidget *context)
{
    for (const QWidget *at = context; at; at = at->parentWidget()) {
        if (auto *dialog = qobject_cast<const SettingsDialog *>(at))
            return const_cast<SettingsDialog *>(dialog);
    }
    return nullptr;
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        arrange();
    // The override passes from the popup's control up through its parents, and the popup may
    // close on the way: the first sight of each press counts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->timestamp() != m_escapeAt) {
            m_escapeAt = key->timestamp();
            m_escapeForPopup = QApplication::activePopupWidget() != nullptr;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool SettingsDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the dialog's own controls: the window behind the scrim is out of reach.
    focusAround(m_frame, next);
    return true;
}

void SettingsDialog::mousePressEvent(QMouseEvent *event)
{
    // Only the scrim lies outside the frame.
    if (!m_frame->geometry().contains(event->position().toPoint()))
        requestClose();
}

void SettingsDialog::paintEvent(QPaintEvent *)
{
    if (m_frame->isNarrow())
        return;
    QPainter p(this);
    p.fillRect(rect(), TarvolinTheme::paletteOf(this).scrim);
}

void SettingsDialog::arrange()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    const QRect place = frameRect(size());
    m_frame->setNarrow(width_bands::isNarrow(width()));
    m_frame->setGeometry(place);
    if (m_frame->isNarrow()) {
        m_frame->clearMask();
    } else {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(0, 0, place.width(), place.height()), tokens::panelRadius,
                               tokens::panelRadius);
        m_frame->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
}

} // namespace tarvolin
