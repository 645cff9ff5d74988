// The screen share's sources on a real X server (the test runs under Xvfb): the screens and the
// windows listed, then their thumbnails made off the UI thread, frames grabbed off it and made
// into frames of the asked size,
// and a shared screen's frames arriving in another room through the loopback media server.
#include "voice/loopback_server/media_server.h"

#include "voice/ffi/ffi_room.h"
#include "voice/ffi/screen_capture.h"
#include "voice/ffi/video_frame.h"

#include "support/async.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QRasterWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace tarvolin {

namespace {

// A window of one colour that covers the screen, with a title to find it by.
class ColourWindow : public QRasterWindow
{
public:
    explicit ColourWindow(QColor colour) : m_colour(colour)
    {
        setTitle(QStringLiteral("capture me"));
        // The window spans the primary screen, so a pixel taken from the middle of a screen
        // capture must show its colour.
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), m_colour);
    }

private:
    QColor m_colour;
};

// The bounds leave room for colour shifts from scaling and video encoding: pure red (255, 0, 0)
// passes and so does (200, 60, 60), while white fails on green and blue.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Counts what comes from another thread while this one never turns its loop.
bool comesWhileBusy(const std::atomic<int> &count, int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    // Spins without handling events, so a queued slot cannot run here and the count can rise only
    // through a direct connection on another thread. It ends as soon as the count is reached, or
    // after five seconds.
    while (count < atLeast && clock.elapsed() < 5000) {
    }
    return count >= atLeast;
}

TEST(ScreenCapture, ListsTheScreenAndTheWindowsThenTheirThumbnailsOffTheUIThread)
{
    ColourWindow window(Qt::red);
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }, 3000));
    QList<ScreenSource> sources;
    // A new window may take a moment to be listed under its title, so the list is asked for anew
    // on each try. The last list stays in sources and is the one used below.
    ASSERT_TRUE(waitUntil(
        [&] {
            sources = ScreenCapture::sources();
            return std::any_of(sources.cbegin(), sources.cend(),
                               [](const ScreenSource &s) { return s.name == "capture me"; });
        },
        3000));
    ASSERT_FALSE(sources.isEmpty());
    EXPECT_EQ(sources.first().id, "screen:0");
    std::atomic<int> made{0};
    QHash<QString, QByteArray> thumbnails;
    bool finished = false;
    ScreenThumbnails making(sources);
    // A direct connection runs its slot on the thread that emits, which is why the counter is
    // atomic.
    QObject::connect(&making, &SourceThumbnails::thumbnail, &making, [&] { ++made; },
                     Qt::DirectConnection);
    // With the default connection type, a signal from another thread is queued to this one. The
    // hash and the finished flag are therefore touched only here and need no lock.
    QObject::connect(&making, &SourceThumbnails::thumbnail, &making,
                     [&](const QString &id, const QByteArray &png) { thumbnails[id] = png; });
    QObject::connect(&making, &SourceThumbnails::finished, &making, [&] { finished = true; });
    // This has to come before the next wait: once the loop turns, a thumbnail made on this thread
    // would count as well.
    EXPECT_TRUE(comesWhileBusy(made, 1)) << "no thumbnail was made off the UI thread";
    ASSERT_TRUE(waitUntil([&] { return finished; }, 5000));
    // The hash is keyed by id, so a source left out, or two sharing one id, would make it smaller
    // than the list.
    EXPECT_EQ(thumbnails.size(), sources.size());
    for (const ScreenSource &source : std::as_const(sources)) {
        // A missing or unreadable thumbnail gives a null image, whose size then fails the check
        // with the source's id.
        const QImage thumbnail = QImage::fromData(thumbnails.value(source.id), "PNG");
        EXPECT_EQ(thumbnail.size(), ScreenCapture::kThumbnail) << source.id.toStdString();
    }
    const QImage screen = QImage::fromData(thumbnails.value(sources.first().id), "PNG");
    EXPECT_TRUE(isRed(screen.pixel(160, 90)));
}

TEST(ScreenCapture, GrabsFramesOffTheUIThreadMadeIntoTheAskedSize)
{
    ColourWindow window(Qt::red);
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }, 3000));
    ScreenCapture capture(QStringLiteral("screen:0"), 30);
    std::atomic<int> grabbed{0};
    QList<QImage> frames;
    QObject::connect(&capture, &VideoCapture::frame, &capture, [&] { ++grabbed; },
                     Qt::DirectConnection);
    // Keeps the pictures themselves through the queued path; they pile up unseen until the wait
    // below turns the loop.
    QObject::connect(&capture, &VideoCapture::frame, &capture,
                     [&](const QImage &picture) { frames << picture; });
    // Started only after both slots are connected, so that no frame goes by uncounted.
    capture.start();
    EXPECT_TRUE(comesWhileBusy(grabbed, 3)) << "no frame was grabbed off the UI thread";
    ASSERT_TRUE(waitUntil([&] { return frames.size() >= 3; }, 2000));
    EXPECT_EQ(frames.first().size(), QSize(1920, 1080));
    // The grabbed frame is 1920x1080, so the first size makes it smaller and the second keeps it.
    // The centre pixel read is (640, 360) in the first case and (960, 540) in the second.
    for (const QSize asked : {QSize(1280, 720), QSize(1920, 1080)}) {
        const QImage frame = sourceFrame(frames.first(), asked);
        EXPECT_EQ(frame.size(), asked);
        EXPECT_EQ(frame.format(), QImage::Format_RGBA8888);
        EXPECT_TRUE(isRed(frame.pixel(asked.width() / 2, asked.height() / 2)));
    }
}

TEST(ScreenCapture, AnUnknownSourceIsNotFound)
{
    // A screen number that is not there, a window id that is not a number, and a kind of source
    // other than screen or window.
    for (const QString &id :
         {QStringLiteral("screen:7"), QStringLiteral("window:x"), QStringLiteral("tab:1")}) {
        try {
            ScreenCapture capture(id, 30);
            ADD_FAILURE() << id.toStdString() << " was found";
        } catch (const MediaError &error) {
            // The message is checked too, which EXPECT_THROW alone would not do.
            EXPECT_NE(std::string(error.what()).find("NotFoundError"), std::string::npos);
        }
    }
}

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};

QString ticket(const QString &identity)
{
    // Both participants get the same room name, so they meet; only their identities differ.
    return mintAccessToken(kKeys, {identity, "voice:2074", identity},
                           QDateTime::currentDateTimeUtc(), 600);
}

TEST(ScreenCapture, ASharedScreenIsSeenInAnotherRoomWhileShown)
{
    ColourWindow window(Qt::red);
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }, 3000));
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    FfiRoom sharing(FfiClient::acquire());
    FfiRoom watching(FfiClient::acquire());
    runTask(sharing.connectTo(server.url().toString(), ticket("1001")), 15000);
    runTask(watching.connectTo(server.url().toString(), ticket("1002")), 15000);
    ScreenShareOptions share;
    share.sourceId = QStringLiteral("screen:0");
    share.simulcast = false;   // the loopback server forwards one encoding
    runTask(sharing.publishScreen(share), 10000);

    // Looks through the participants afresh on each call, as publications come and go. One that is
    // announced but has no track yet is passed over, so a value means there is video to ask for.
    const auto screenOf = [&]() -> std::optional<TrackPublication> {
        for (const RoomParticipant &person : watching.remoteParticipants()) {
            for (const TrackPublication &track : person.publications) {
                if (track.source == TrackSource::ScreenShare && track.hasTrack)
                    return track;
            }
        }
        return std::nullopt;
    };
    // A share stopped ends in the other room, and a new one is taken and seen again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(waitUntil([&] { return screenOf().has_value(); }, 8000)) << "round " << round;
        std::shared_ptr<VideoFrames> shown = watching.video(screenOf()->sid);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(waitUntil([&] { return !shown->frame().isNull(); }, 8000)) << "round " << round;
        // One copy serves both the check and its message, even if a newer frame arrives in
        // between.
        const QImage frame = shown->frame();
        EXPECT_TRUE(isRed(frame.pixel(frame.width() / 2, frame.height() / 2)))
            << std::hex << frame.pixel(frame.width() / 2, frame.height() / 2);
        shown.reset();
        // The second round stops here with its share still running, and leaving the room ends it.
        if (round > 0)
            break;
        const std::optional<RoomParticipant> self = sharing.localParticipant();
        ASSERT_TRUE(self && !self->publications.isEmpty());
        // The screen is all this participant has published, so its first publication is the share.
        runTask(sharing.unpublish(self->publications.first().sid), 5000);
        // The old share must be gone before the next one starts, or the next round could find the
        // old track and pass on it.
        EXPECT_TRUE(waitUntil([&] { return !screenOf().has_value(); }, 8000))
            << "the stopped share stayed";
        runTask(sharing.publishScreen(share), 10000);
    }
    runTask(sharing.leave(), 5000);
    runTask(watching.leave(), 5000);
}

} // namespace

} // namespace tarvolin

int main(int argc, char **argv)
{
    // Takes the test flags out of the arguments before Qt reads what is left.
    testing::InitGoogleTest(&argc, argv);
    // The X server of the test: xvfb-run sets the display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt picks its platform while this object is built, so the variable must be set before it, and
    // the windows and screens of the tests need it alive.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
