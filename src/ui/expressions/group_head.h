// The picker's group header: a title in upper case at the bottom left of a 30-px band in the
// panel's colour, painted over whatever scrolls under it.
#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace tarvolin {

void paintGroupHead(QPainter &painter, int top, int width, const QString &title, const QWidget *context);

} // namespace tarvolin
