// RoomStage: the tiles of a voice room laid out by the stage rule in the room area, scrolling
// down when the rows are taller; RoomStrip: the row of tiles under a watched stream, scrolling
// sideways and centred while it fits.
#pragma once

#include <QList>
#include <QScrollArea>

#include <functional>

namespace tarvolin {

class RoomStage : public QScrollArea
{
    Q_OBJECT

public:
    // Makes one tile at its first size; the stage resizes it after.
    using Maker = std::function<QWidget *(QSize size, QWidget *parent)>;

    RoomStage(QList<Maker> makers, bool narrow, QWidget *parent = nullptr);

    QList<QWidget *> tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<Maker> m_makers;
    bool m_narrow;
    QList<QWidget *> m_tiles;
};

class RoomStrip : public QScrollArea
{
    Q_OBJECT

public:
    // The tiles, already at their size, in order.
    RoomStrip(const QList<QWidget *> &tiles, QWidget *parent = nullptr);

    QList<QWidget *> tiles() const { return m_tiles; }

private:
    QList<QWidget *> m_tiles;
};

} // namespace tarvolin
