#include "design_system/tarvolin_style.h"

#include "design_system/tokens.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QPainterPath>
#include <QStyleFactory>

namespace tarvolin {

namespace {

void shapeRounded(QWidget *menu)
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(menu->rect()), tokens::panelRadius, tokens::panelRadius);
    menu->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

}  // namespace

TarvolinStyle::TarvolinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TarvolinStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Polished again on every look change: one filter each.
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QMenu *>(widget)) {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }
}

void TarvolinStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QMenu *>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool TarvolinStyle::eventFilter(QObject *watched, QEvent *event)
{
    // A see-through window would show its corners black without a compositor: the menu's
    // window takes the rounded shape instead.
    if (event->type() == QEvent::Resize) {
        if (auto *menu = qobject_cast<QMenu *>(watched))
            shapeRounded(menu);
    }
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

} // namespace tarvolin
