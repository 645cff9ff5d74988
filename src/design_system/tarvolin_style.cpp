#include "design_system/tarvolin_style.h"

#include <QMenu>
#include <QStyleFactory>

TarvolinStyle::TarvolinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TarvolinStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Rounded menu corners need a see-through window behind them.
    if (qobject_cast<QMenu *>(widget))
        widget->setAttribute(Qt::WA_TranslucentBackground);
}
