// The media client's real library against the media server: a ticket the server refuses ends the
// connect with the server's 401 in the room's error, and no one joins.
#include "media_server.h"

#include "voice/ffi/ffi_room.h"

#include "support/async.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};

TEST(MediaServerFfi, ARefusedTicketFailsTheConnectWithTheServers401)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    // Same key, other secret: the server knows the key, and the ticket's times are valid, so the
    // signature is what it has to refuse.
    const AccessKeys otherSecret{kKeys.key, QStringLiteral("guess")};
    const QString token = mintAccessToken(otherSecret, {"1001", "voice:2074", "Mira"},
                                          QDateTime::currentDateTimeUtc(), 600);
    {
        FfiRoom room(FfiClient::acquire());
        try {
            runTask(room.connectTo(server.url().toString(), token), 15000);
            // Not fatal, so the state and participant checks still run after an unexpected
            // connect.
            ADD_FAILURE() << "the room connected with a refused ticket";
        } catch (const MediaError &error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("401"), std::string::npos) << text;
            // Error texts end up in logs, so the ticket must not appear in them.
            EXPECT_EQ(text.find(token.toStdString()), std::string::npos) << "the token was shown";
        }
        EXPECT_EQ(room.state(), RoomState::Disconnected);
        EXPECT_TRUE(server.participants(QStringLiteral("voice:2074")).isEmpty());
    }
    // A count above 0 means that the failed connect left a library handle behind.
    EXPECT_EQ(FfiHandle::live(), 0);
}

} // namespace

namespace {

// Signed with the server's own keys and valid for 600 seconds; the identity also fills the last
// field.
QString ticket(const QString &identity)
{
    return mintAccessToken(kKeys, {identity, "voice:2074", identity},
                           QDateTime::currentDateTimeUtc(), 600);
}

bool hasRemote(const FfiRoom &room, const QString &identity)
{
    const QList<RoomParticipant> remotes = room.remoteParticipants();
    return std::any_of(remotes.begin(), remotes.end(),
                       [&](const RoomParticipant &p) { return p.identity == identity; });
}

TEST(MediaServerFfi, TwoRoomsJoinSeeEachOtherAndSeeALeave)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    FfiRoom first(FfiClient::acquire());
    runTask(first.connectTo(server.url().toString(), ticket("1001")), 15000);
    // Fatal, because the next line dereferences the local participant.
    ASSERT_EQ(first.state(), RoomState::Connected);
    EXPECT_EQ(first.localParticipant()->identity, "1001");
    {
        FfiRoom second(FfiClient::acquire());
        runTask(second.connectTo(server.url().toString(), ticket("1002")), 15000);
        // Checked without waiting: the first room joined earlier, so it must be known once
        // connectTo() ends. The first room hears of the second through a later event, hence the
        // wait below.
        EXPECT_TRUE(hasRemote(second, "1001"));
        EXPECT_TRUE(waitUntil([&] { return hasRemote(first, "1002"); }, 3000));
        runTask(second.leave(), 5000);
    }
    // The first room is still connected here, so the entry has to go because of the other's leave.
    EXPECT_TRUE(waitUntil([&] { return !hasRemote(first, "1002"); }, 1000));
    runTask(first.leave(), 5000);
}

} // namespace
