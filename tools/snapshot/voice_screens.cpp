// The voice screens over a scripted server and a scripted media room: a room of 1, 2, 5 and 25
// people with one speaking, a watched stream with the others in the strip, the user's own share as
// a tile and watched, a stream full screen, a conversation's call strip, the ring card of an
// incoming call and the share dialog with its sources.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "voice/fake_room.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/json_value.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/sounds/clips.h"
#include "state/sounds/ui_sounds.h"
#include "state/store/calls.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "support/fake_backend.h"
#include "ui/voice/call_strip.h"
#include "ui/voice/ring_card.h"
#include "ui/voice/share_dialog.h"
#include "ui/voice/stream_view.h"
#include "ui/voice/voice_room.h"
#include "ui/voice/volume_slider.h"
#include "voice/voice.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <optional>

namespace tarvolin {

namespace {

const char *const kNames[] = {"Mira Stone", "Oleg", "Kai", "Nate", "Lena Park", "Arno", "Sasha", "Tom",
                              "Iris", "Viktor", "June", "Pavel", "Rosa", "Eli", "Dana", "Yuri",
                              "Ada", "Gleb", "Nina", "Omar", "Vera", "Max", "Zoe", "Ilya", "Tess"};

// Plays nothing.
class SilentClips : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override {}
};

// One video frame: a diagonal gradient with a bright bar, as a shared game screen might be.
QImage gameFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x1d, 0x3b, 0x6e));
    sky.setColorAt(1, QColor(0x7a, 0x2e, 0x5c));
    painter.fillRect(frame.rect(), sky);
    painter.fillRect(QRect(size.width() / 8, size.height() * 2 / 3, size.width() * 3 / 4, size.height() / 12),
                     QColor(0xf2, 0xc1, 0x4e));
    return frame;
}

// The store, the engine and its room over a scripted server: people 2 and on in voice channel
// 103 of server 10, and the conversations 300 (with Mira) and 302 (a group).
class VoiceScene : public QWidget
{
public:
    VoiceScene(int people, bool joined, const QByteArrayList &calls = {})
    {
        QByteArrayList states;
        QByteArrayList members{R"({"account_id":"1","username":"me","display_name":"Me"})"};
        for (int index = 0; index < people; ++index) {
            const QByteArray id = QByteArray::number(index == 0 && joined ? 1 : index + 2);
            if (id != "1")
                members << R"({"account_id":")" + id + R"(","username":"p)" + id + R"(","display_name":")"
                               + kNames[index % 25] + R"("})";
            states << R"({"guild_id":"10","account_id":")" + id + R"(","channel_id":"103","self_mute":)"
                          + (index % 4 == 2 ? "true" : "false") + R"(,"self_deaf":)" + (index % 7 == 5 ? "true" : "false")
                          + "}";
        }
        const QByteArray ready =
            R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
            R"("guilds":[{"guild":{"id":"10","name":"Squad","owner_id":"1"},"member_count":30,"permissions":[],)"
            R"("channels":[{"id":"101","name":"general","kind":"text","position":0},)"
            R"({"id":"103","name":"Lounge","kind":"voice","position":1,"voice_limit":0}],)"
            R"("voice_states":[)" + states.join(',') + R"(]}],)"
            R"("private_channels":[{"id":"300","kind":"direct","last_message_id":"0","members":[)"
            R"({"account_id":"1","username":"me","display_name":"Me"},{"account_id":"2","username":"mira","display_name":"Mira Stone"}]},)"
            R"({"id":"302","kind":"group","name":"Raid night","last_message_id":"0","members":[)"
            R"({"account_id":"1","username":"me","display_name":"Me"},{"account_id":"2","username":"mira","display_name":"Mira Stone"},)"
            R"({"account_id":"3","username":"oleg","display_name":"Oleg"}]}],)"
            R"("calls":[)" + calls.join(',') + R"(],"relationships":[]})";
        m_backend.on("GET", "/api/v1/guilds/10/members", FakeReply::json(200, '[' + members.join(',') + ']'));
        m_backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, "{}"));
        m_backend.on("GET", "/api/v1/channels/101/messages", FakeReply::json(200, "[]"));
        m_store.emplace(m_api, m_gateway, Me{.id = QStringLiteral("1"), .username = QStringLiteral("me")}, m_preferences);
        Q_EMIT m_gateway.event(GatewayEvent{QStringLiteral("READY"), JsonValue::parse(ready)});
        // The names of the people in voice come with the server's member list.
        m_store->place().openGuild(QStringLiteral("10"));
        SnapshotScene::settle([this] { return m_store->servers().membersOf(QStringLiteral("10")) != nullptr; });
        m_voice.emplace(m_api, m_gateway, m_preferences, m_sounds, m_media);
        if (joined)
            join("103");
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        // Laid out at the size drawn from the start: dialogs and sheets pick their form by it.
        resize(pictureSize());
    }

    ~VoiceScene() override
    {
        if (m_voice)
            m_voice->dispose();
    }

    void join(const QByteArray &channelId)
    {
        m_backend.on("POST", "/api/v1/channels/" + channelId + "/voice",
                     FakeReply::json(200, R"({"url":"ws://127.0.0.1:9","token":"voice:)" + channelId
                                              + R"(","can_speak":true})"));
        detach(m_voice->join(QString::fromLatin1(channelId)), QStringLiteral("snapshot: join"));
        SnapshotScene::settle([this] { return m_voice->phase() == VoicePhase::Connected; });
    }

    // Everyone else is in the media room too; `speaking` of them speak.
    void inRoom(int people, const QStringList &speaking)
    {
        FakeRoom &room = *m_media->room();
        for (int index = 1; index < people; ++index)
            room.addRemote(QString::number(index + 2));
        room.setSpeaking(speaking);
    }

    void share(const QString &identity, const QString &sid)
    {
        m_media->room()->publishRemote(identity, TrackPublication{.sid = sid, .kind = TrackKind::Video,
                                                                  .source = TrackSource::ScreenShare,
                                                                  .muted = false, .hasTrack = true, .enabled = true});
        m_media->room()->sendFrame(sid, gameFrame({1920, 1080}));
    }

    void showRoom()
    {
        m_layout->addWidget(new VoiceRoom(*m_store, *m_voice, QStringLiteral("103"),
                                          VoiceRoom::Inputs{.toggles = {.toggleMembers = [] {}, .toggleChat = [] {}},
                                                            .openSettings = [] {}},
                                          this));
    }

    // The user shares their first screen, showing `frame`.
    void shareOwn(const QImage &frame)
    {
        detach(m_voice->shareScreen(StreamQuality::P720, QStringLiteral("screen:0")), QStringLiteral("snapshot: share"));
        SnapshotScene::settle([this] { return m_voice->sharingScreen(); });
        m_media->room()->sendFrame(QStringLiteral("screen screen:0"), frame);
    }

    Workspace &store() { return *m_store; }
    Voice &voice() { return *m_voice; }
    FakeRoom &room() { return *m_media->room(); }
    QVBoxLayout *column() { return m_layout; }

private:
    FakeBackend m_backend;
    Api m_api{m_backend.baseUrl(), std::nullopt};
    Gateway m_gateway{m_api.gateway(), QStringLiteral("token")};
    QTemporaryDir m_folder;
    Preferences m_preferences{std::make_shared<MemorySecureStore>(), m_folder.path()};
    SilentClips m_clips;
    Sounds m_sounds{m_preferences, m_clips};
    std::shared_ptr<FakeRoomFactory> m_media = std::make_shared<FakeRoomFactory>();
    std::optional<Workspace> m_store;
    std::optional<Voice> m_voice;
    QVBoxLayout *m_layout = nullptr;
};

std::unique_ptr<QWidget> roomOf(int people)
{
    auto scene = std::make_unique<VoiceScene>(people, true);
    scene->inRoom(people, people > 1 ? QStringList{QStringLiteral("3")} : QStringList{});
    scene->showRoom();
    return scene;
}

const SnapshotScreen room1("voice-room-1", [](SnapshotScene &) { return roomOf(1); });
const SnapshotScreen room2("voice-room-2", [](SnapshotScene &) { return roomOf(2); });
const SnapshotScreen room5("voice-room-5", [](SnapshotScene &) { return roomOf(5); });
const SnapshotScreen room25("voice-room-25", [](SnapshotScene &) { return roomOf(25); });

// A person's volume, as a right click on their tile opens it; the pop-up's window stands inside
// the picture's, over the tile.
const SnapshotScreen volume("voice-volume", [](SnapshotScene &) {
    auto scene = roomOf(5);
    VolumePopup *popup = VolumePopup::open(scene.get(), QPoint(), 0.8, [](double) {});
    popup->setParent(scene.get(), Qt::Widget);
    popup->move(pictureSize().width() / 3, pictureSize().height() / 3);
    popup->show();
    return scene;
});

// Seen from outside, before joining.
const SnapshotScreen outside("voice-room-outside", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(3, false);
    scene->showRoom();
    return scene;
});

// Oleg's screen watched, the others in the strip under it.
const SnapshotScreen stream("voice-room-stream", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(5, true);
    scene->inRoom(5, {QStringLiteral("4")});
    scene->share(QStringLiteral("3"), QStringLiteral("screen-3"));
    scene->voice().watch(QStringLiteral("3:screen"));
    scene->showRoom();
    return scene;
});

// Two screens shared: Oleg's watched, Kai's as a stream tile at the head of the strip.
const SnapshotScreen streamTile("voice-room-stream-tile", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(5, true);
    scene->inRoom(5, {QStringLiteral("4")});
    scene->share(QStringLiteral("3"), QStringLiteral("screen-3"));
    scene->share(QStringLiteral("4"), QStringLiteral("screen-4"));
    scene->voice().watch(QStringLiteral("3:screen"));
    scene->showRoom();
    return scene;
});

// Two screens shared and none watched: both stream tiles on the stage.
const SnapshotScreen streamStage("voice-room-streams", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(5, true);
    scene->inRoom(5, {});
    scene->share(QStringLiteral("3"), QStringLiteral("screen-3"));
    scene->share(QStringLiteral("4"), QStringLiteral("screen-4"));
    scene->showRoom();
    return scene;
});

// The user's own share beside Oleg's, none watched: "Your screen" among the stream tiles.
const SnapshotScreen ownTile("voice-room-own-tile", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(4, true);
    scene->inRoom(4, {QStringLiteral("3")});
    scene->share(QStringLiteral("3"), QStringLiteral("screen-3"));
    scene->shareOwn(gameFrame({1920, 1080}));
    scene->showRoom();
    return scene;
});

// The user watches their own share: the bar offers "Stop sharing".
const SnapshotScreen ownShare("voice-room-own-share", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(4, true);
    scene->inRoom(4, {QStringLiteral("3")});
    scene->shareOwn(gameFrame({1920, 1080}));
    scene->voice().watch(QStringLiteral("1:screen"));
    scene->showRoom();
    return scene;
});

// Oleg's stream on the full-screen page over the room.
const SnapshotScreen fullStream("voice-stream-full", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(3, true);
    scene->inRoom(3, {});
    scene->share(QStringLiteral("3"), QStringLiteral("screen-3"));
    scene->voice().watch(QStringLiteral("3:screen"));
    scene->showRoom();
    scene->show();
    const QList<VideoFeed> feeds = scene->voice().feeds();
    if (!feeds.isEmpty())
        FullStream::open(scene.get(), feeds.first(), scene->voice(), scene->store());
    return scene;
});

// The call of the direct conversation with Mira, the user in it with her.
const SnapshotScreen strip("voice-call-strip", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(0, false,
                                              QByteArrayList{R"({"guild_id":"0","account_id":"2","channel_id":"300"})",
                                                             R"({"guild_id":"0","account_id":"1","channel_id":"300"})"});
    scene->join("300");
    scene->room().addRemote(QStringLiteral("2"));
    scene->room().setSpeaking({QStringLiteral("2")});
    scene->column()->addWidget(new CallStrip(scene->store(), scene->voice(), QStringLiteral("300"), [] {}, nullptr));
    scene->column()->addStretch(1);
    return scene;
});

// Oleg calls the group.
const SnapshotScreen ring("voice-ring-card", [](SnapshotScene &) {
    auto scene = std::make_unique<VoiceScene>(0, false,
                                              QByteArrayList{R"({"guild_id":"0","account_id":"3","channel_id":"302"})"});
    auto *card = new RingCard(scene->store(), QStringLiteral("302"), [] {});
    scene->column()->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    scene->column()->addStretch(1);
    return scene;
});

QByteArray thumbnail(const QString &name)
{
    QImage image = gameFrame({320, 180});
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// What to share: two screens and three windows, the first screen chosen.
const SnapshotScreen shareDialog("voice-share-dialog", [](SnapshotScene &) -> std::unique_ptr<QWidget> {
    auto scene = std::make_unique<VoiceScene>(2, true);
    scene->room().sourceList = {{"screen:0", "Screen 1", thumbnail("1"), false},
                                {"screen:1", "Screen 2", thumbnail("2"), false},
                                {"window:7", "Night Raid", thumbnail("Night Raid"), true},
                                {"window:8", "Notes — a very long window title that does not fit", {}, true},
                                {"window:9", "Browser", thumbnail("Browser"), true}};
    scene->showRoom();
    auto *dialog = new ShareDialog(scene->voice(), scene.get());
    openOver(scene.get(), dialog);
    SnapshotScene::settle([dialog] { return dialog->sources().has_value(); });
    return scene;
});

} // namespace

} // namespace tarvolin
