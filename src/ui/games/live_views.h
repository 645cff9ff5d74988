// The views of a person's live stream on their linked streaming channel: the thumbnail with its
// badge and viewer count, the stream card, the live line under a name, the badge, and the link to
// a channel. Each leads to the channel's page in the external browser through watchStream.
#pragma once

#include "api/models/live_stream.h"
#include "state/games/account_linking.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class QPainter;

namespace tarvolin {

struct TarvolinPalette;

namespace live_views {

// The thumbnail's address with a parameter that changes once a minute, so that a redrawn
// thumbnail is fetched afresh at most once a minute; "&" after an address that has a query.
QString thumbnailAt(const QString &address, const QDateTime &now);
// "Live · " and the game, or "Live" without a game.
QString liveText(const LiveStream &stream);
// The card's meta line: the game when there is one, then how long the stream has been live.
QString metaLine(const LiveStream &stream, const QDateTime &now);

}  // namespace live_views

// Opens the channel page of `login` with `open` (none: the external browser); nothing for a login
// that is not one.
void watchStream(const QString &login, const BrowserOpener &open = {});

class StreamBadge : public QWidget
{
    Q_OBJECT

public:
    explicit StreamBadge(bool small, QWidget *parent = nullptr);

    static QSize sizeOf(bool small);
    static void paint(QPainter *painter, QPointF at, bool small, const TarvolinPalette &palette);
    QSize sizeHint() const override { return sizeOf(m_small); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_small;
};

// 16:9, clipped to `radius`: the picture (or the placeholder), the small badge and the viewers.
class StreamThumb : public QWidget
{
    Q_OBJECT

public:
    // `open` none: the thumbnail is no tap target.
    StreamThumb(LiveStream stream, qreal radius, bool compact, std::function<void()> open = {},
                QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }
    // The picture asked for; empty without a thumbnail.
    QString pictureAddress() const;
    // The chip's text; empty without a viewer count.
    QString viewersText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    LiveStream m_stream;
    qreal m_radius;
    bool m_compact;
    std::function<void()> m_open;
};

// The bordered card: the thumbnail, the title and the meta line; all of it opens the channel, as
// does "Watch on Twitch" under it.
class StreamCard : public QWidget
{
    Q_OBJECT

public:
    explicit StreamCard(const LiveStream &stream, BrowserOpener open = {}, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_card;
    std::function<void()> m_watch;
};

// The red dot and "Live · " with the game, as wide as its content.
class LiveLine : public QWidget
{
    Q_OBJECT

public:
    LiveLine(const LiveStream &stream, int size, QWidget *parent = nullptr);
    // The line of liveText().
    LiveLine(QString text, int size, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_size;
};

// The channel's mark and its short address; a tap opens the channel.
class TwitchChannelLink : public QWidget
{
    Q_OBJECT

public:
    explicit TwitchChannelLink(QString login, BrowserOpener open = {}, QWidget *parent = nullptr);

    QString address() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_login;
    BrowserOpener m_open;
};

} // namespace tarvolin
