// StatusDot: the presence mark of a person: a green disc (online), a phone (mobile), a moon
// (idle), a red disc with a bar (busy), else an empty ring (offline, invisible).
#pragma once

#include "api/models/wire_enums.h"

#include <QWidget>

class QPainter;

namespace tarvolin {

struct TarvolinPalette;

class StatusDot : public QWidget
{
    Q_OBJECT

public:
    StatusDot(PresenceStatus status, qreal size, QWidget *parent = nullptr);

    static qreal phoneWidth(qreal size);
    static qreal phoneHeight(qreal size);
    // The box the mark takes for `status` at diameter `size`: the phone is narrower and taller.
    static QSizeF boxSize(PresenceStatus status, qreal size);
    // Paints the mark centred in `box`.
    static void paint(QPainter *painter, const QRectF &box, PresenceStatus status, qreal size,
                      const TarvolinPalette &palette);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PresenceStatus m_status;
    qreal m_size;
};

} // namespace tarvolin
