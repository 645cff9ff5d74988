// A call on the real library against the loopback media server, heard at the test speaker's
// monitor: joins and leaves while a bot is being heard, over and over in one process.
#include "media_server.h"

#include "voice/ffi/ffi_room.h"

#include "support/async.h"
#include "support/log_capture.h"
#include "support/sound_probes.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tarvolin {

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};
const QString kRoom = QStringLiteral("voice:2074");

QString ticket(const QString &identity)
{
    return mintAccessToken(kKeys, {identity, kRoom, identity}, QDateTime::currentDateTimeUtc(),
                           600);
}

// Keeps this thread busy, as a long layout or a large read would.
void busyFor(std::chrono::milliseconds span)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span.count()) {
    }
}

TEST(FfiCall, LeavingWhileABotIsHeardEndsCleanlyEveryTime)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
        GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    server.addBot(kRoom, "2001", "Bot", std::make_shared<BotPhrases>(BotPhrases::tones(1)));
    SpeakerLevel speaker;
    ASSERT_TRUE(speaker.isOpen());
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        FfiRoom room(FfiClient::acquire());
        runTask(room.connectTo(server.url().toString(), ticket("1002")), 15000);
        // The bot says a phrase of 1.5 s every 2 to 7 s of its own clock.
        ASSERT_TRUE(waitUntil([&] { return speaker.level() > kHeard; }, 15000))
            << "level " << speaker.level();
        // A busy moment just before, as in a real window: the sink is behind and refills in
        // several pulls when the leave comes.
        busyFor(std::chrono::milliseconds(60 + 10 * (round % 5)));
        runTask(room.leave(), 5000);
        EXPECT_EQ(room.state(), RoomState::Disconnected);
        EXPECT_TRUE(waitUntil([&] { return server.participants(kRoom).isEmpty(); }));
    }
    EXPECT_EQ(FfiHandle::unknownDrops(), 0);
}

// The library drops a subscribed track's handle itself when the subscription ends: a bot that
// goes leaves no handle dropped twice.
TEST(FfiCall, ABotThatGoesLeavesNoHandleDroppedTwice)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    server.addBot(kRoom, "2001", "Bot", std::make_shared<BotPhrases>(BotPhrases::tones(1)));
    LogCapture log;
    FfiRoom room(FfiClient::acquire());
    runTask(room.connectTo(server.url().toString(), ticket("1002")), 15000);
    const auto botTrack = [&] {
        const QList<RoomParticipant> remotes = room.remoteParticipants();
        return !remotes.isEmpty() && !remotes.first().publications.isEmpty()
               && remotes.first().publications.first().hasTrack;
    };
    ASSERT_TRUE(waitUntil(botTrack, 10000));
    server.removeBot(kRoom, "2001");
    EXPECT_TRUE(waitUntil([&] { return room.remoteParticipants().isEmpty(); }));
    runTask(room.leave(), 5000);
    EXPECT_TRUE(LogCapture::lines().filter(QStringLiteral("unknown FFI handle")).isEmpty())
        << LogCapture::lines().join('\n').toStdString();
}

} // namespace

} // namespace tarvolin
