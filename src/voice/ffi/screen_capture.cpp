/*
 * Turns source ids into pictures read from the X server. An id made by sources(), "screen:0" or
 * "window:<id>", is resolved by locate() into a drawable and an area, and x11Grab() reads that
 * pair. A ScreenCapture keeps one pair and grabs it on a timer in its own thread; a
 * ScreenThumbnails resolves its whole list first and then goes through it once on a worker. Qt's
 * screen list is read where the objects are made, so the threads get plain numbers and rectangles.
 */
#include "voice/ffi/screen_capture.h"

#include "voice/ffi/x11_grab.h"
#include "voice/ffi/x11_windows.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tarvolin {

namespace {

const QString kScreenPrefix = QStringLiteral("screen:");
const QString kWindowPrefix = QStringLiteral("window:");

// The picture fitted whole into the thumbnail's box on black, as PNG; empty for no picture.
QByteArray thumbnailOf(const QImage &picture)
{
    // A grab that failed becomes an empty array, which the thumbnail worker takes as nothing to
    // tell.
    if (picture.isNull())
        return {};
    QImage box(ScreenCapture::kThumbnail, QImage::Format_RGB32);
    box.fill(Qt::black);
    const QImage fitted =
        picture.scaled(ScreenCapture::kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Half of what is left over goes on either side: a 1000x1000 picture is fitted to 180x180 and
    // drawn at x = 70, y = 0. The painter is a temporary, so it has let go of the box before the
    // box is saved.
    QPainter(&box).drawImage((box.width() - fitted.width()) / 2,
                             (box.height() - fitted.height()) / 2, fitted);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    box.save(&out, "PNG");
    return png;
}

// Where a source is read: the root at a screen's place, or a window whole. False when there is
// no such source.
bool locate(const QString &sourceId, xcb_connection_t *connection, quint32 *drawable, QRect *area)
{
    bool known = false;
    if (sourceId.startsWith(kScreenPrefix)) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        const int index = sourceId.mid(kScreenPrefix.size()).toInt(&known);
        // The index is checked against the screens of this moment, since one may have gone after
        // the list was made; text that is no number leaves `known` false.
        if (!known || index < 0 || index >= screens.size())
            return false;
        const QScreen *screen = screens[index];
        const qreal ratio = screen->devicePixelRatio();
        const QRect place = screen->geometry();
        *drawable = x11Root(connection);
        *area = QRect(place.topLeft() * ratio, place.size() * ratio);
        return true;
    }
    if (sourceId.startsWith(kWindowPrefix)) {
        *drawable = sourceId.mid(kWindowPrefix.size()).toUInt(&known);
        *area = {};
        // The empty area makes x11Grab() ask the window's size at each grab, so a resized window
        // is followed. The id is parsed here, not looked up: a closed window shows itself later as
        // a null picture.
        return known;
    }
    return false;
}

} // namespace

// Wayland is tested first to give its own message. Under a core application the platform name
// stays empty and ends in the second error.
void ScreenCapture::requireX11()
{
    // `qGuiApp` is a plain cast, wrong under a core application: ask what the application is.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    const QString platform = gui ? QGuiApplication::platformName() : QString();
    if (platform.startsWith(QStringLiteral("wayland")))
        throw MediaError("NotSupportedError: screen share needs an X11 session, not Wayland");
    if (platform != QStringLiteral("xcb") || !x11Connection())
        throw MediaError("NotSupportedError: screen share needs an X11 session");
}

ScreenCapture::ScreenCapture(const QString &sourceId, int framesPerSecond, QObject *parent)
    : VideoCapture(parent)
{
    requireX11();
    m_connection = x11Connection();
    if (!locate(sourceId, m_connection, &m_drawable, &m_area))
        throw MediaError("NotFoundError: no screen or window " + sourceId.toStdString());
    // Whole milliseconds: 30 frames a second give 33, and a rate of zero or less counts as 1 and
    // gives 1000.
    m_intervalMs = 1000 / std::max(1, framesPerSecond);
    m_thread.setObjectName(QStringLiteral("screen share"));
}

ScreenCapture::~ScreenCapture()
{
    // The wait lets a grab under way end before the members it reads are destroyed; a running
    // QThread must not be destroyed either. If never started, both calls return at once.
    m_thread.quit();
    m_thread.wait();
}

void ScreenCapture::start()
{
    // A second start would add a second timer and double the rate.
    if (m_thread.isRunning())
        return;
    // Made without a parent, because an object with a parent cannot be moved to another thread.
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(m_intervalMs);
    timer->moveToThread(&m_thread);
    // The timer as context puts the lambda on the capture's thread; with `this` there the grabs
    // would be queued to the thread this object lives in.
    connect(timer, &QTimer::timeout, timer, [this] {
        const QImage picture = grab();
        // A failed grab skips one tick and the timer goes on, so a window that can be read again
        // resumes by itself.
        if (!picture.isNull())
            Q_EMIT frame(picture);
    });
    // A timer must be started from its own thread, hence by the thread's signal and not by a call
    // here.
    connect(&m_thread, &QThread::started, timer, qOverload<>(&QTimer::start));
    // Qt still carries out deferred deletions when a thread finishes, so the timer goes with its
    // thread.
    connect(&m_thread, &QThread::finished, timer, &QObject::deleteLater);
    m_thread.start();
}

QImage ScreenCapture::grab() const
{
    return x11Grab(m_connection, m_drawable, m_area);
}

QList<ScreenSource> ScreenCapture::sources()
{
    requireX11();
    QList<ScreenSource> out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The place in Qt's list is the id, so it names the same screen as long as the list keeps its
    // order.
    for (qsizetype i = 0; i < screens.size(); ++i)
        out.append({kScreenPrefix + QString::number(i), screens[i]->name(), {}, false});
    for (const X11Window &window : x11Windows())
        out.append({kWindowPrefix + QString::number(window.id), window.name, {}, true});
    return out;
}

ScreenThumbnails::ScreenThumbnails(QList<ScreenSource> sources)
{
    struct Place
    {
        QString id;
        quint32 drawable = 0;
        QRect area;
    };
    xcb_connection_t *connection = x11Connection();
    QList<Place> places;
    for (const ScreenSource &source : sources) {
        Place place{source.id, 0, {}};
        // Sources that can no longer be found are dropped here; with no connection the worker gets
        // an empty list and just tells that it finished.
        if (connection && locate(source.id, connection, &place.drawable, &place.area))
            places << place;
    }
    m_worker = QThread::create([this, connection, places] {
        for (const Place &place : places) {
            // Looked at between pictures, so stopping waits for one grab and its PNG at most.
            if (m_stopped)
                return;
            const QByteArray png = thumbnailOf(x11Grab(connection, place.drawable, place.area));
            if (!png.isEmpty())
                Q_EMIT thumbnail(place.id, png);
        }
        if (!m_stopped)
            Q_EMIT finished();
    });
    m_worker->setObjectName(QStringLiteral("share thumbnails"));
    m_worker->start(QThread::LowPriority);
}

ScreenThumbnails::~ScreenThumbnails()
{
    // The flag goes up before the wait, or the wait would last for the whole list. The thread is
    // deleted once it has ended, as its lambda uses this object.
    m_stopped = true;
    m_worker->wait();
    delete m_worker;
}

} // namespace tarvolin
