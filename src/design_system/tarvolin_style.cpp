#include "design_system/tarvolin_style.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

TarvolinStyle::TarvolinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TarvolinStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Rounded menu corners need a see-through window behind them.
    if (qobject_cast<QMenu *>(widget))
        widget->setAttribute(Qt::WA_TranslucentBackground);
    if (qobject_cast<QAbstractButton *>(widget)) {
        widget->removeEventFilter(this);   // polished again on every look change
        widget->installEventFilter(this);
    }
}

void TarvolinStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QAbstractButton *>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool TarvolinStyle::eventFilter(QObject *watched, QEvent *event)
{
    // Outside dialogs the toolkit's buttons answer Space only.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && enter && modifiers == Qt::NoModifier && button->isEnabled()) {
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void TarvolinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton *>(widget)) {
        // Only focus that came from the keyboard gets a ring; a click needs none.
        if (!(option->state & State_KeyboardFocusChange))
            return;
        const qreal half = tokens::thickLine / 2.0;
        const QRectF ring = QRectF(widget->rect()).adjusted(half, half, -half, -half);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(TarvolinTheme::paletteOf(widget).focus, tokens::thickLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(ring, tokens::controlRadius - half, tokens::controlRadius - half);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
