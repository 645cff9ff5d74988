// A store on the fake backend and a voice engine over a fake room on the same gateway, for the
// voice screens: server 10's voice channel 103 with the voice states a test gives, the
// conversations 300 (direct, with Two) and 302 (a group), and joining a call.
#pragma once

#include "state/workspace_fixture.h"
#include "voice/voice_fixture.h"

#include "ui/offered_actions.h"

#include <QWidget>

namespace tarvolin {

// A voice state of server 10 ("0" for a conversation's call).
inline QByteArray voiceStateJson(const QByteArray &account, const QByteArray &channel = "103",
                                 const QByteArray &guild = "10", bool mute = false, bool deaf = false)
{
    return R"({"guild_id":")" + guild + R"(","account_id":")" + account + R"(","channel_id":")" + channel
           + R"(","self_mute":)" + (mute ? "true" : "false") + R"(,"self_deaf":)" + (deaf ? "true" : "false") + "}";
}

class RoomFixture : public WorkspaceFixture
{
protected:
    RoomFixture()
    {
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.endsWith("/expressions"))
                return FakeReply::json(200, "{}");
            if (request.method == "GET")
                return FakeReply::json(200, "[]");
            return FakeReply::raw(204);
        });
    }

    ~RoomFixture() override
    {
        if (FakeRoom *room = media->room())
            room->release();
        voice.dispose();
        // The engine's waits end now, and their tasks find it disposed.
        QMetaObject::invokeMethod(m_clockGate.get(), [gate = m_clockGate] { Q_EMIT gate->opened(); },
                                  Qt::QueuedConnection);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // READY with channel 103 holding `limit` seats and the given voice states; `calls` are the
    // states of conversations' calls.
    void readyRoom(const QByteArrayList &states, int limit = 0, const QByteArrayList &calls = {})
    {
        const QByteArray room = R"({"id":"103","name":"Lounge","kind":"voice","position":3,"voice_limit":)"
                                + QByteArray::number(limit) + "}";
        const QByteArray guild = guildJson("10", {channelJson("101", "text", 1), room},
                                           R"("voice_states":[)" + states.join(',') + "]");
        const QByteArray conversations =
            R"("private_channels":[)" + conversationJson("300", "900", kMe + "," + memberJson("2", "Two")) + ","
            + R"({"id":"302","kind":"group","name":"Raid night","last_message_id":"0","members":[)" + kMe + ","
            + memberJson("2", "Two") + "," + memberJson("3", "Three") + "]}]";
        QByteArray rest = conversations;
        if (!calls.isEmpty())
            rest += R"(,"calls":[)" + calls.join(',') + "]";
        dispatch("READY", readyJson({guild, guildJson("20", {channelJson("201", "text", 0)})}, rest));
    }

    void joinCall(const QByteArray &channelId)
    {
        backend.on("POST", "/api/v1/channels/" + channelId + "/voice", FakeReply::json(200, ticketJson(channelId)));
        runTask(voice.join(QString::fromLatin1(channelId)));
        ASSERT_EQ(voice.phase(), VoicePhase::Connected);
    }

    FakeRoom &room() { return *media->room(); }

    CueLog cues;
    Sounds sounds{preferences, cues, [] { return qint64(0); }};
    std::shared_ptr<FakeRoomFactory> media = std::make_shared<FakeRoomFactory>();
    // The engine's timed waits (the microphone's health check) last until the fixture ends.
    std::shared_ptr<FakeGate> m_clockGate = std::make_shared<FakeGate>();
    Voice voice{api, gateway, preferences, sounds, media,
                VoiceTiming{.wait = [this](std::chrono::milliseconds) { return passGate(m_clockGate); }}};
    OfferedActions actions;
    QWidget window;
};

} // namespace tarvolin
