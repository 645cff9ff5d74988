#include "voice/ffi/screen_capture.h"

#include "voice/ffi/x11_windows.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace tarvolin {

namespace {

const QString kScreenPrefix = QStringLiteral("screen:");
const QString kWindowPrefix = QStringLiteral("window:");

// The picture fitted whole into the thumbnail's box on black, as PNG; empty for no picture.
QByteArray thumbnailOf(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QImage box(ScreenCapture::kThumbnail, QImage::Format_RGB32);
    box.fill(Qt::black);
    const QImage fitted =
        picture.scaled(ScreenCapture::kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter(&box).drawImage((box.width() - fitted.width()) / 2,
                             (box.height() - fitted.height()) / 2, fitted);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    box.save(&out, "PNG");
    return png;
}

QImage grabOf(QScreen *screen, quint32 window)
{
    if (!screen)
        return {};
    return screen->grabWindow(WId(window)).toImage();
}

} // namespace

void ScreenCapture::requireX11()
{
    // `qGuiApp` is a plain cast, wrong under a core application: ask what the application is.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    const QString platform = gui ? QGuiApplication::platformName() : QString();
    if (platform.startsWith(QStringLiteral("wayland")))
        throw MediaError("NotSupportedError: screen share needs an X11 session, not Wayland");
    if (platform != QStringLiteral("xcb"))
        throw MediaError("NotSupportedError: screen share needs an X11 session");
}

ScreenCapture::ScreenCapture(const QString &sourceId, int framesPerSecond, QObject *parent)
    : VideoCapture(parent)
{
    requireX11();
    const QList<QScreen *> screens = QGuiApplication::screens();
    bool known = false;
    if (sourceId.startsWith(kScreenPrefix)) {
        const int index = sourceId.mid(kScreenPrefix.size()).toInt(&known);
        known = known && index >= 0 && index < screens.size();
        if (known)
            m_screen = screens[index];
    } else if (sourceId.startsWith(kWindowPrefix)) {
        m_window = sourceId.mid(kWindowPrefix.size()).toUInt(&known);
        m_screen = QGuiApplication::primaryScreen();
    }
    if (!known || !m_screen)
        throw MediaError("NotFoundError: no screen or window " + sourceId.toStdString());
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000 / std::max(1, framesPerSecond));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const QImage picture = grab();
        if (!picture.isNull())
            Q_EMIT frame(picture);
    });
}

QImage ScreenCapture::grab() const
{
    return grabOf(m_screen, m_window);
}

QList<ScreenSource> ScreenCapture::sources()
{
    requireX11();
    QList<ScreenSource> out;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i)
        out.append({kScreenPrefix + QString::number(i), screens[i]->name(),
                    thumbnailOf(grabOf(screens[i], 0))});
    QScreen *primary = QGuiApplication::primaryScreen();
    for (const X11Window &window : x11Windows())
        out.append({kWindowPrefix + QString::number(window.id), window.name,
                    thumbnailOf(grabOf(primary, window.id))});
    return out;
}

} // namespace tarvolin
