// StickerGrid: a server's stickers painted four to a row under a pinned header with the server's
// name, each picture over its name; a click picks one.
#pragma once

#include "api/models/expressions.h"

#include <QList>
#include <QWidget>

namespace tarvolin {

class StickerGrid : public QWidget
{
    Q_OBJECT

public:
    StickerGrid(QString title, QList<ServerSticker> stickers, QWidget *parent = nullptr);

    QRect cellRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // `keepOpen`: Shift was held.
    void picked(const ServerSticker &sticker, bool keepOpen);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QSizeF cellSize(int width) const;
    int indexAt(QPoint point) const;

    QString m_title;
    QList<ServerSticker> m_stickers;
    int m_hovered = -1;
};

} // namespace tarvolin
