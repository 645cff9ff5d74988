// GifImage: an animated picture from the network that decodes its first frame and moves only
// while the pointer is over it (or always, with autoplay), and never while motion is reduced.
// GifStore holds the downloaded pictures for the process, so moving again needs no new download,
// and the natural size of every picture seen, so a known picture lays out at its height at once.
#pragma once

#include "ui/common/web_loads.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class QMovie;

namespace tarvolin {

class Preferences;

class GifStore : public QObject
{
    Q_OBJECT

public:
    // The application's store, made on first use as a child of the application.
    static GifStore &of();
    explicit GifStore(QObject *parent = nullptr);

    // The picture's bytes; empty while it loads (the first ask starts the load) or once it failed.
    // Only http and https addresses are loaded.
    QByteArray bytes(const QString &address);
    QImage firstFrame(const QString &address);
    bool hasFailed(const QString &address) const { return m_loads.hasFailed(address); }

    // The natural size of the address's frames once one was seen; entries stay for good.
    std::optional<QSize> naturalSize(const QString &address) const;
    void recordSize(const QString &address, QSize size);

    // The height of a picture shown `width` wide: `height` when given, else by its natural size,
    // else three quarters of the width.
    int heightFor(const QString &address, int width, std::optional<int> height) const;

Q_SIGNALS:
    // The picture arrived or failed.
    void settled(const QString &address);

private:
    struct Entry
    {
        QByteArray bytes;
        QImage first;
    };

    void load(const QString &address);

    WebLoads m_loads;
    QCache<QString, Entry> m_entries;   // cost in kilobytes
    QHash<QString, QSize> m_sizes;
};

class GifImage : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        int width = 240;
        std::optional<int> height;
        int radius = 0;
        bool badge = false;
        bool autoplay = false;
    };

    // `preferences` may be null (no reduce-motion setting to follow).
    GifImage(QString url, Look look, Preferences *preferences, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    // Another address shows the placeholder again until its first frame.
    void setUrl(const QString &url);
    void setAutoplay(bool autoplay);
    // Hover as the pointer sets it; a painted list that places the image over a row sets it.
    void setHovered(bool hovered);

    // Whether the picture should animate now.
    bool moves() const;
    // Whether frames are being decoded now.
    bool isPlaying() const;
    bool hasFrame() const { return !m_frame.isNull(); }
    bool hasFailed() const { return m_failed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void resolve();
    void drop();
    void sync();
    void onSettled(const QString &address);

    QString m_url;
    Look m_look;
    QPointer<Preferences> m_preferences;
    QMovie *m_movie = nullptr;
    QImage m_frame;
    bool m_hovered = false;
    bool m_failed = false;
};

} // namespace tarvolin
