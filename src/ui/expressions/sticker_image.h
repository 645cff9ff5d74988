// StickerImage: a sticker's picture fitted in a square (of its size, or of the space its parent
// gives), and a plain placeholder block when the picture cannot be loaded.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace tarvolin {

class StickerImage : public QWidget
{
    Q_OBJECT

public:
    StickerImage(QString url, QString name, std::optional<qreal> size, QWidget *parent = nullptr);

    static void paint(QPainter *painter, const QRectF &box, const QString &url, const QWidget *context);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
    std::optional<qreal> m_size;
};

} // namespace tarvolin
