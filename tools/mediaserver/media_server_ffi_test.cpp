// The media client's real library against the media server: a ticket the server refuses ends the
// connect with the server's 401 in the room's error, and no one joins.
#include "media_server.h"

#include "voice/ffi/ffi_room.h"

#include "support/async.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};

TEST(MediaServerFfi, ARefusedTicketFailsTheConnectWithTheServers401)
{
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    const AccessKeys otherSecret{kKeys.key, QStringLiteral("guess")};
    const QString token = mintAccessToken(otherSecret, {"1001", "voice:2074", "Mira"},
                                          QDateTime::currentDateTimeUtc(), 600);
    {
        FfiRoom room(FfiClient::acquire());
        try {
            runTask(room.connectTo(server.url().toString(), token), 15000);
            ADD_FAILURE() << "the room connected with a refused ticket";
        } catch (const MediaError &error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("401"), std::string::npos) << text;
            EXPECT_EQ(text.find(token.toStdString()), std::string::npos) << "the token was shown";
        }
        EXPECT_EQ(room.state(), RoomState::Disconnected);
        EXPECT_TRUE(server.participants(QStringLiteral("voice:2074")).isEmpty());
    }
    EXPECT_EQ(FfiHandle::live(), 0);
}

} // namespace
