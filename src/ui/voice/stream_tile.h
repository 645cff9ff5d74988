// StreamTile: a running screen share among the tiles of a room or a call strip: the screen mark,
// the live badge and the streamer's name; a press watches it. It shows no video.
#pragma once

#include "voice/voice.h"

#include <QAbstractButton>
#include <QPointer>

namespace tarvolin {

class Workspace;

class StreamTile : public QAbstractButton
{
    Q_OBJECT

public:
    StreamTile(Workspace &store, Voice &voice, const VideoFeed &feed, QSize size, QWidget *parent = nullptr);

    const VideoFeed &feed() const { return m_feed; }
    // "Your screen" for the user's own share, else the streamer's name.
    static QString nameOf(const Workspace &store, const QString &identity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VideoFeed m_feed;
    QWidget *m_badge;
    QWidget *m_tag;
};

} // namespace tarvolin
