/*
 * A shared store downloads pictures and announces each outcome through settled; the widgets
 * listen, take the first frame and run a QMovie of their own while motion is wanted. Hover,
 * autoplay, preference changes and finished loads all lead to sync, which brings the movie in line
 * with what moves answers. The store's cache may evict a picture, and the next ask then loads it
 * again, but recorded sizes stay, so layout does not depend on what is cached. A widget also keeps
 * a copy of the frame it shows, which lets it paint without the store's entry.
 */
#include "ui/chat/gif_image.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "state/preferences/preferences.h"
#include "ui/common/safe_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMovie>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolin {

namespace {

// The cache limit in the unit of load's cost: 49152 kilobytes, or 48 megabytes.
constexpr int kKeptKilobytes = 48 * 1024;
constexpr int kBadgeText = 10;
constexpr int kBadgeInset = 8;
constexpr int kBadgeRadius = 4;
constexpr double kBadgeAlpha = 0.55;

}  // namespace

GifStore &GifStore::of()
{
    // The application owns the store and deletes it; the QPointer then turns null instead of
    // dangling, and a later call makes a new one.
    static QPointer<GifStore> shared;
    if (!shared)
        shared = new GifStore(QCoreApplication::instance());
    return *shared;
}

GifStore::GifStore(QObject *parent)
    : QObject(parent), m_loads(this), m_entries(kKeptKilobytes)
{
}

QByteArray GifStore::bytes(const QString &address)
{
    // The returned array shares its data with the entry, so a movie already playing keeps its
    // bytes when the entry is evicted.
    if (const Entry *entry = m_entries.object(address))
        return entry->bytes;
    load(address);
    return {};
}

QImage GifStore::firstFrame(const QString &address)
{
    if (const Entry *entry = m_entries.object(address))
        return entry->first;
    load(address);
    return {};
}

std::optional<QSize> GifStore::naturalSize(const QString &address) const
{
    const auto found = m_sizes.constFind(address);
    return found == m_sizes.cend() ? std::nullopt : std::optional(*found);
}

void GifStore::recordSize(const QString &address, QSize size)
{
    // An empty size must stay out, because heightFor divides by the natural width.
    if (!size.isEmpty())
        m_sizes.insert(address, size);
}

int GifStore::heightFor(const QString &address, int width, std::optional<int> height) const
{
    if (height)
        return *height;
    // Multiplied in 64 bits so large sizes cannot overflow, then rounded down. A 480 by 270
    // picture shown 240 wide gets 240 * 270 / 480 = 135; with no size known it gets 180.
    if (const std::optional<QSize> natural = naturalSize(address))
        return int(qint64(width) * natural->height() / natural->width());
    return width * 3 / 4;
}

void GifStore::load(const QString &address)
{
    m_loads.start(address, [this, address](QNetworkReply &reply) {
        auto entry = std::make_unique<Entry>();
        if (reply.error() == QNetworkReply::NoError) {
            // Every frame is measured before the first is decoded; bytes that fail are never played.
            entry->bytes = reply.read(kPictureBytesLimit + 1);
            if (std::optional<DecodedPicture> decoded = decodePicture(entry->bytes))
                entry->first = std::move(decoded->image);
        }
        // A network error and undecodable bytes both leave the frame null and end here; nothing is
        // cached, and the entry is freed with the lambda.
        if (entry->first.isNull()) {
            m_loads.fail(address);
        } else {
            // Recorded before settled goes out, so listeners that lay out again already get the
            // right height.
            recordSize(address, entry->first.size());
            // Counts the encoded bytes and the decoded frame, and at least 1 so that a tiny
            // picture is not free. 307200 bytes with a 480 by 270 frame of 4 bytes a pixel,
            // 518400, cost 806.
            const int cost = std::max<int>(1, int((entry->bytes.size() + entry->first.sizeInBytes()) / 1024));
            // The cache takes ownership and may delete the entry at once if it costs more than the
            // limit, so it must not be used after this.
            m_entries.insert(address, entry.release(), cost);
        }
        Q_EMIT settled(address);
    });
}

GifImage::GifImage(QString url, Look look, Preferences *preferences, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_look(look), m_preferences(preferences)
{
    setAttribute(Qt::WA_Hover);
    // Connected before resolve asks for the picture, so its outcome cannot be missed.
    connect(&GifStore::of(), &GifStore::settled, this, &GifImage::onSettled);
    if (preferences)
        connect(preferences, &Preferences::changed, this, &GifImage::sync);
    resolve();
}

void GifImage::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    // The movie still plays the old address and has to go first. The frame is cleared because
    // resolve fills only an empty one.
    drop();
    m_url = url;
    m_frame = {};
    m_failed = false;
    resolve();
    updateGeometry();
}

void GifImage::setAutoplay(bool autoplay)
{
    m_look.autoplay = autoplay;
    sync();
}

void GifImage::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    sync();
    update();
}

bool GifImage::moves() const
{
    // Reduced motion from either source wins over hover and autoplay.
    if ((m_preferences && m_preferences->reduceMotion()) || motion::isReduced())
        return false;
    return m_hovered || m_look.autoplay;
}

bool GifImage::isPlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

QSize GifImage::sizeHint() const
{
    return {m_look.width, GifStore::of().heightFor(m_url, m_look.width, m_look.height)};
}

void GifImage::resolve()
{
    GifStore &store = GifStore::of();
    // Asking starts the load, which refuses an address that is not a web one at once.
    const QImage first = store.firstFrame(m_url);
    m_failed = store.hasFailed(m_url);
    // A frame already on show is kept, so a movie paused midway does not jump back to its start
    // when the address settles again.
    if (!first.isNull() && m_frame.isNull())
        m_frame = first;
    sync();
    update();
}

void GifImage::drop()
{
    if (m_movie) {
        // Stopped first, so no late frame of the old picture lands in m_frame before the deferred
        // deletion.
        m_movie->stop();
        m_movie->deleteLater();
        m_movie = nullptr;
    }
}

void GifImage::onSettled(const QString &address)
{
    // The store's one signal serves all widgets, so other addresses are dropped here.
    if (address != m_url)
        return;
    resolve();
    updateGeometry();
}

void GifImage::sync()
{
    if (!moves()) {
        // Stops on the frame it shows; the bytes stay in the store for the next time.
        if (m_movie)
            m_movie->setPaused(true);
        return;
    }
    if (!m_movie) {
        // Empty bytes mean the load has just been asked for or has failed; when it settles,
        // onSettled comes back here through resolve.
        const QByteArray bytes = GifStore::of().bytes(m_url);
        if (bytes.isEmpty())
            return;
        m_movie = new QMovie(this);
        // QMovie does not own its device. As the movie's child the buffer lives as long as the
        // movie and goes with it in drop.
        auto *buffer = new QBuffer(m_movie);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        m_movie->setDevice(buffer);
        connect(m_movie, &QMovie::frameChanged, this, [this] {
            m_frame = m_movie->currentImage();
            GifStore::of().recordSize(m_url, m_frame.size());
            update();
        });
        m_movie->start();
        return;
    }
    // A paused movie resumes at its frame, one that has played all its loops starts over, and a
    // running one is left alone.
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else if (m_movie->state() == QMovie::NotRunning)
        m_movie->start();
}

void GifImage::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The same size as sizeHint, not the widget's actual one.
    const QRectF box(0, 0, m_look.width, GifStore::of().heightFor(m_url, m_look.width, m_look.height));
    QPainterPath clip;
    clip.addRoundedRect(box, m_look.radius, m_look.radius);
    p.setClipPath(clip);
    // Any frame wins over the failed look, which in turn is told from plain loading by its label.
    if (!m_frame.isNull()) {
        // Cropped to fill, centred.
        const QSizeF scaled = QSizeF(m_frame.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // The overflow is split evenly and cut by the clip: a 480 by 270 frame in a 240 by 240 box
        // becomes about 427 by 240 and starts near x = -93.
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.drawImage(target, m_frame);
        if (m_look.badge) {
            p.setFont(TarvolinTheme::font({kBadgeText, 1.2, 700}));
            const QString label = QStringLiteral("GIF");
            const QRectF text = p.fontMetrics().boundingRect(label);
            const QRectF badge(box.right() - kBadgeInset - text.width() - 10, kBadgeInset, text.width() + 10,
                               text.height() + 2);
            QColor shade(Qt::black);
            shade.setAlphaF(kBadgeAlpha);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(badge, kBadgeRadius, kBadgeRadius);
            p.setPen(QColor(Qt::white));
            p.drawText(badge, Qt::AlignCenter, label);
        }
    } else if (m_failed) {
        p.fillRect(box, palette.surfaceRaised);
        p.setFont(TarvolinTheme::font({13, 1.3, 700}));
        p.setPen(palette.textMuted);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("GIF"));
    } else {
        p.fillRect(box, palette.border);
    }
}

void GifImage::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void GifImage::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

} // namespace tarvolin
