// A server emoji's picture fitted in a square, shared by every view that draws one: empty while
// it loads, ":name:" in muted text at 0.4 of the square when it cannot be loaded.
#pragma once

#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace tarvolin {

// Draws the emoji at `url` into the square `box`; the first ask starts the load, and the
// picture cache's settled() tells when to paint again.
void paintEmojiPicture(QPainter *painter, const QRectF &box, const QString &url, const QString &name,
                       const QWidget *context);

} // namespace tarvolin
