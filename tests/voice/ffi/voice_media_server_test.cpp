// The engine on the media module's real room against the loopback media server: a ticket the
// server takes connects the call, and one it refuses ends the join denied, not as a connection
// problem.
#include "voice/loopback_server/media_server.h"

#include "voice/module_room_factory.h"
#include "voice/voice.h"

#include "api/api.h"
#include "api/gateway.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/clips.h"
#include "state/sounds/ui_sounds.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/named_cases.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};

// Stands in for the sound player so that the call's sounds need no audio device.
class NoClips : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override
    {
        // Hands back a stop that does nothing, so a caller can still call it.
        return [] {};
    }
    Stop playPart(qint64, qint64, double, Source) override
    {
        return [] {};
    }
    void disposeClips() override {}
};

struct TicketCase
{
    const char *name;
    QString secret;   // the ticket's token is signed with it
    VoicePhase phase;
    std::optional<VoiceIssue> issue;
};

// The first row reads kKeys while it is built, so this table must stay below it. The refused row
// differs only in the secret that signs its token.
const TicketCase kTickets[] = {
    {"taken", kKeys.secret, VoicePhase::Connected, std::nullopt},
    {"refused", QStringLiteral("guess"), VoicePhase::Idle, VoiceIssue::Denied},
};

class VoiceOnMediaServer : public testing::TestWithParam<TicketCase>
{};

TEST_P(VoiceOnMediaServer, EndsTheJoinAsTheServerAnswersTheTicket)
{
    const TicketCase &row = GetParam();
    MediaServer server(kKeys);
    ASSERT_TRUE(server.listen());
    // The key's name is right in both rows; with the secret "guess", just the signature fails to
    // match.
    const QString token = mintAccessToken({kKeys.key, row.secret}, {"1001", "voice:2074", "Mira"},
                                          QDateTime::currentDateTimeUtc(), 600);
    const QJsonObject ticket{
        {"url", server.url().toString()}, {"token", token}, {"can_speak", true}};
    FakeBackend backend;
    // The backend hands out the ticket with status 200 in both rows, so a refusal can come only
    // from the media server.
    backend.on("POST", "/api/v1/channels/2074/voice",
               FakeReply::json(200, QJsonDocument(ticket).toJson(QJsonDocument::Compact)));
    Api api{backend.baseUrl(), std::nullopt};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    runTask(preferences.load());
    NoClips clips;
    Sounds sounds{preferences, clips};
    // Declared after everything it is given, so it is destroyed first.
    Voice voice{api, gateway, preferences, sounds,
                std::make_shared<ModuleRoomFactory>(QStringLiteral(TARVOLIN_MEDIA_MODULE_FOLDER))};

    // A refused ticket must end the join without an exception, since one leaving the task would
    // fail the test here; the outcome is read from the phase and the issue.
    runTask(voice.join(QStringLiteral("2074")), 20000);

    EXPECT_EQ(voice.phase(), row.phase);
    EXPECT_EQ(voice.issue(), row.issue);
    // The server's own count backs up the phase: one participant for the taken ticket, none for
    // the refused one.
    EXPECT_EQ(server.participants(QStringLiteral("voice:2074")).size(),
              row.phase == VoicePhase::Connected ? 1 : 0);
    // Runs for both rows, so leaving must also work when the join has already ended idle.
    runTask(voice.leave(Sound::Leave), 5000);
    voice.dispose();
}

INSTANTIATE_TEST_SUITE_P(Voice, VoiceOnMediaServer, testing::ValuesIn(kTickets), CaseName());

} // namespace

} // namespace tarvolin
