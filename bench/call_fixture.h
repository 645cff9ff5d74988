// A store and a voice engine in a call of voice channel 103 of server 10 over a stand-in media
// room, for benchmarks of what a call shows: me (account 1) and the others (accounts 2 on) in it.
#pragma once

#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/json_value.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/workspace.h"
#include "voice/fake_room.h"
#include "voice/voice.h"

#include "quiet_clips.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tarvolin {

struct CallFixture
{
    // The READY holds `inCall` people in the voice channel and `moreChannels` (JSON objects, each
    // with a leading comma) after it.
    explicit CallFixture(int inCall, const QByteArray &moreChannels = {}) : people(inCall)
    {
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.endsWith("/voice"))
                return FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:103","can_speak":true})");
            return request.method == "GET" ? FakeReply::json(200, "[]") : FakeReply::raw(204);
        });
        QByteArray states;
        for (int index = 0; index < people; ++index)
            states += (index ? "," : "") + QByteArray(R"({"guild_id":"10","account_id":")") + QByteArray::number(index + 1)
                      + R"(","channel_id":"103"})";
        const QByteArray ready =
            R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
            R"("guilds":[{"guild":{"id":"10","name":"Squad","owner_id":"1"},"member_count":)"
            + QByteArray::number(people) + R"(,"permissions":[],)"
            R"("channels":[{"id":"103","name":"Lounge","kind":"voice","position":0})" + moreChannels
            + R"(],"voice_states":[)" + states + R"(]}],"private_channels":[],"relationships":[]})";
        Q_EMIT gateway.event({QStringLiteral("READY"), JsonValue::parse(ready)});
    }
    ~CallFixture() { voice.dispose(); }

    // Joins the call and brings the others into the media room; false when it did not connect.
    bool join()
    {
        detach(voice.join(QStringLiteral("103")), QStringLiteral("bench: join"));
        waitUntil([this] { return voice.phase() == VoicePhase::Connected; }, 5000);
        for (int index = 1; index < people; ++index)
            media->room()->addRemote(QString::number(index + 1));
        QCoreApplication::processEvents();
        return voice.phase() == VoicePhase::Connected;
    }

    int people;
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    Gateway gateway{api.gateway(), QStringLiteral("token")};
    Workspace store{api, gateway, Me{.id = QStringLiteral("1"), .displayName = QStringLiteral("Me")}, preferences};
    QuietClips clips;
    Sounds sounds{preferences, clips};
    std::shared_ptr<FakeRoomFactory> media = std::make_shared<FakeRoomFactory>();
    Voice voice{api, gateway, preferences, sounds, media};
};

} // namespace tarvolin
