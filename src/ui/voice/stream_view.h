// StreamView: the watched stream with its bar: the live badge, the streamer's name, "Stop
// sharing" for the user's own share or the stream's sound for another's, the full-screen and the
// close buttons, and the video fitted whole under the bar.
#pragma once

#include "voice/voice.h"

#include <QFrame>

namespace tarvolin {

class VideoBox;
class Workspace;

class StreamView : public QFrame
{
    Q_OBJECT

public:
    // `fill`: the video takes the height left, else a 16:9 box; `fullScreen`: the view of the
    // full-screen page (plain black, its button leaves full screen).
    StreamView(Workspace &store, Voice &voice, const VideoFeed &feed, bool fill, bool fullScreen,
               QWidget *parent = nullptr);

    const VideoFeed &feed() const { return m_feed; }
    VideoBox *video() const { return m_video; }
    QWidget *bar() const { return m_bar; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

Q_SIGNALS:
    // The full-screen button or a double click on the video.
    void fullScreenToggled();
    // The close button, before the stream stops being watched.
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeSound(Voice &voice, const QString &identity);

    VideoFeed m_feed;
    bool m_fill;
    bool m_fullScreen;
    QWidget *m_bar;
    VideoBox *m_video;
};

// The stream on a black page over the whole window, which goes into full screen while the page is
// open; Esc, the page's buttons or the end of the stream close it. Deletes itself when closed.
class FullStream : public QWidget
{
    Q_OBJECT

public:
    static FullStream *open(QWidget *context, const VideoFeed &feed, Voice &voice, Workspace &store);
    ~FullStream() override;

    StreamView *view() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FullStream(QWidget *window, const QString &key, Voice &voice, Workspace &store);
    // Shows the feed again, or schedules the page's close once when it has gone.
    void refresh();

    QString m_key;
    Voice &m_voice;
    Workspace &m_store;
    StreamView *m_view = nullptr;
    bool m_closeScheduled = false;
};

} // namespace tarvolin
