// A sticker's picture fitted in a square, and a plain placeholder block when the picture cannot
// be loaded; empty while it loads.
#pragma once

#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace tarvolin {

// Draws the sticker at `url` into `box`; the first ask starts the load, and the picture cache's
// settled() tells when to paint again.
void paintStickerPicture(QPainter *painter, const QRectF &box, const QString &url, const QWidget *context);

} // namespace tarvolin
