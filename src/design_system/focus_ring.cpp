#include "design_system/focus_ring.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace tarvolin {

namespace {

// Lies over the control as its topmost child and draws only the ring.
class RingMark : public QWidget
{
public:
    explicit RingMark(QWidget *control) : QWidget(control)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        follow();
        control->installEventFilter(this);
        show();
    }

    void follow()
    {
        setGeometry(parentWidget()->rect());
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
            follow();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = tokens::thickLine / 2.0;
        const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
        const qreal radius = std::min<qreal>(tokens::controlRadius, std::min(ring.width(), ring.height()) / 2);
        painter.setPen(QPen(TarvolinTheme::paletteOf(this).focus, tokens::thickLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, radius, radius);
    }
};

bool marksItsOwnFocus(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QTextEdit *>(control)
           || qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control);
}

bool byKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace

FocusRing &FocusRing::instance()
{
    static FocusRing *ring = [] {
        auto *made = new FocusRing;
        made->setParent(qApp);
        return made;
    }();
    return *ring;
}

FocusRing::FocusRing()
{
    qApp->installEventFilter(this);
}

QWidget *FocusRing::target() const
{
    return m_mark && m_mark->isVisible() ? m_mark->parentWidget() : nullptr;
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            auto *control = static_cast<QWidget *>(watched);
            // Only the control that holds the focus: a dialog that is shown sends its own a
            // focus event of the Tab kind without giving it the focus.
            // And only when the keys moved it: a control hidden after a click hands the focus on
            // as Tab would, and a screen may pass it on in Tab's name after a click.
            if (m_keysLast && byKeyboard(static_cast<QFocusEvent *>(event)->reason()) && control->hasFocus()
                && !marksItsOwnFocus(control))
                showAround(control);
            else
                hide();
        }
        break;
    case QEvent::FocusOut:
        if (target() == watched)
            hide();
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        m_keysLast = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_keysLast = false;
        hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::showAround(QWidget *control)
{
    hide();
    m_mark = new RingMark(control);
    control->update();
}

void FocusRing::hide()
{
    // Off screen at once; the mark may be inside the event that led here, so it goes later.
    if (m_mark) {
        m_mark->hide();
        m_mark->deleteLater();
        // Its control drew its keyboard focus too.
        if (QWidget *control = m_mark->parentWidget())
            control->update();
    }
    m_mark = nullptr;
}

} // namespace tarvolin
