// EmojiImage: a server emoji's picture fitted in a square, and ":name:" in muted text when the
// picture cannot be loaded; empty while it loads.
#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace tarvolin {

class EmojiImage : public QWidget
{
    Q_OBJECT

public:
    EmojiImage(QString url, QString name, qreal size, QWidget *parent = nullptr);

    // Draws the emoji into the square `box` (the first ask starts the load).
    static void paint(QPainter *painter, const QRectF &box, const QString &url, const QString &name,
                      const QWidget *context);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
    QString m_name;
    qreal m_size;
};

} // namespace tarvolin
