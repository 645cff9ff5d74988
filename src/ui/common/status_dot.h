// StatusDot: the presence mark of a person: a green disc (online), a phone (mobile), a moon
// (idle), a red disc with a bar (busy), else an empty ring (offline, invisible, unknown).
#pragma once

#include <QWidget>

class QPainter;
struct TarvolinPalette;

class StatusDot : public QWidget
{
    Q_OBJECT

public:
    StatusDot(const QString &status, qreal size, QWidget *parent = nullptr);

    static qreal phoneWidth(qreal size);
    static qreal phoneHeight(qreal size);
    // The box the mark takes for `status` at diameter `size`: the phone is narrower and taller.
    static QSizeF boxSize(const QString &status, qreal size);
    // Paints the mark centred in `box`.
    static void paint(QPainter *painter, const QRectF &box, const QString &status, qreal size,
                      const TarvolinPalette &palette);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
    qreal m_size;
};
