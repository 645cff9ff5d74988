// The own card with the voice panel of a call, in its states and with the away countdown, the
// soundboard in its three forms and the voice invite dialog, over the dev server's demo account
// with the real engine over a scripted room.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/shell/shell_actions.h"
#include "ui/shell/shell_body.h"
#include "ui/voice_panels/me_card.h"
#include "ui/voice_panels/open_soundboard.h"
#include "ui/voice_panels/soundboard_guild.h"
#include "ui/voice_panels/voice_invite_dialog.h"
#include "ui/voice_panels/voice_panel.h"
#include "voice/fake_room.h"
#include "voice/media_voice_maker.h"
#include "voice/voice.h"

#include <QElapsedTimer>

#include <chrono>
#include <functional>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// Whether the call has come where its scene draws it.
using CallReady = std::function<bool(Voice &)>;

bool connected(Voice &voice)
{
    return voice.phase() == VoicePhase::Connected;
}

// The first voice room of the last server whose soundboard the account may use, the one the dev
// server gives its sounds, joined over `rooms` until `ready`.
std::unique_ptr<ShellScreen> inCall(std::shared_ptr<VoiceEngineMaker> maker,
                                    const CallReady &ready = connected)
{
    auto screen = std::make_unique<ShellScreen>(ShellSeams{.voice = std::move(maker), .push = nullptr});
    Shell &shell = screen->shell();
    Workspace &store = shell.workspace();
    auto *voice = qobject_cast<Voice *>(shell.voice());
    QString room;
    const QStringList &order = store.servers().guildOrder();
    for (auto guildId = order.crbegin(); guildId != order.crend() && room.isEmpty(); ++guildId) {
        const GuildView *view = store.servers().guildView(*guildId);
        if (!view || !view->can(Permission::Soundboard))
            continue;
        for (const Channel &channel : view->channels) {
            if (channel.kind == ChannelKind::Voice && room.isEmpty())
                room = channel.id;
        }
    }
    if (voice && !room.isEmpty()) {
        voice->startJoin(room);
        shell.openGuild(*store.servers().guildOf(room));
        SnapshotScene::settle([&] { return ready(*voice); });
        if (voice->phase() == VoicePhase::Connected)
            SnapshotScene::settle([&] { return soundboardGuild(store, *voice) != nullptr; });
    }
    screen->resize(pictureSize());   // the sheets and popups open for the size drawn
    screen->show();
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
}

std::unique_ptr<ShellScreen> inCall(std::shared_ptr<FakeRoomFactory> rooms = std::make_shared<FakeRoomFactory>(),
                                    const CallReady &ready = connected)
{
    return inCall(std::make_shared<MediaVoiceMaker>(std::move(rooms)), ready);
}

// Makes engines over a scripted room whose clock can be put ahead of the real one, so that a
// scene comes to the quiet minutes' end without waiting them out.
class AheadVoiceMaker : public VoiceEngineMaker
{
public:
    std::unique_ptr<VoiceEngine> make(Api &api, Gateway &gateway, Preferences &preferences,
                                      Sounds &sounds) override
    {
        QElapsedTimer since;
        since.start();
        VoiceTiming timing{.clock = [since, ahead = m_ahead] { return since.elapsed() + *ahead; },
                           .awayTick = 50ms};
        return std::make_unique<Voice>(api, gateway, preferences, sounds, m_rooms, std::move(timing));
    }

    void skip(std::chrono::milliseconds by) { *m_ahead += by.count(); }

private:
    std::shared_ptr<FakeRoomFactory> m_rooms = std::make_shared<FakeRoomFactory>();
    std::shared_ptr<qint64> m_ahead = std::make_shared<qint64>(0);
};

VoicePanel *voicePanelOf(ShellScreen &screen)
{
    MeCard *card = screen.shell().body().meCard();
    return card ? card->voicePanel() : nullptr;
}

// The call connected: the voice panel above the own panel.
const SnapshotScreen panel("voice-panel", [](SnapshotScene &) { return inCall(); });

// The call on its way in: the room has not answered yet.
const SnapshotScreen joining("voice-panel-joining", [](SnapshotScene &) {
    auto rooms = std::make_shared<FakeRoomFactory>();
    rooms->room()->holdConnect = true;
    return inCall(rooms, [](Voice &voice) { return voice.phase() == VoicePhase::Joining; });
});

// The call on its way out: the room has not let go yet.
const SnapshotScreen leaving("voice-panel-leaving", [](SnapshotScene &) {
    auto rooms = std::make_shared<FakeRoomFactory>();
    auto screen = inCall(rooms);
    auto *voice = qobject_cast<Voice *>(screen->shell().voice());
    if (voice && rooms->room()) {
        rooms->room()->holdLeave = true;
        voice->leave();
        SnapshotScene::settle([&] { return voice->phase() == VoicePhase::Leaving; });
    }
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

// A join the media server refused: the panel tells the problem.
const SnapshotScreen issue("voice-panel-issue", [](SnapshotScene &) {
    auto rooms = std::make_shared<FakeRoomFactory>();
    rooms->room()->connectFailure = QStringLiteral("could not reach the media server");
    return inCall(rooms, [](Voice &voice) { return voice.issue().has_value(); });
});

// Alone in the call and quiet for long: the panel counts down to the away-leave.
const SnapshotScreen away("voice-panel-away", [](SnapshotScene &) {
    auto maker = std::make_shared<AheadVoiceMaker>();
    auto screen = inCall(maker);
    auto *voice = qobject_cast<Voice *>(screen->shell().voice());
    if (voice) {
        maker->skip(Voice::kAwayLimit - 42s);
        SnapshotScene::settle([&] { return voice->awayIn().has_value(); });
    }
    SnapshotScene::settle([] { return false; }, 100);
    return screen;
});

// The inline soundboard opened from the voice panel's button.
const SnapshotScreen inlined("voice-soundboard-inline", [](SnapshotScene &) {
    auto screen = inCall();
    if (VoicePanel *voicePanel = voicePanelOf(*screen); voicePanel && voicePanel->soundboardButton())
        voicePanel->soundboardButton()->click();
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

// The popup (wide) or the sheet (narrow) over the window, opened from the voice panel's button.
const SnapshotScreen popup("voice-soundboard-popup", [](SnapshotScene &) {
    auto screen = inCall();
    auto *voice = qobject_cast<Voice *>(screen->shell().voice());
    VoicePanel *voicePanel = voicePanelOf(*screen);
    if (voice && voicePanel && voicePanel->soundboardButton()) {
        [[maybe_unused]] auto shown = openSoundboard(voicePanel->soundboardButton(), {}, *voice,
                                                     screen->shell().workspace());
    }
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

// The invite dialog of the call's channel.
const SnapshotScreen invite("voice-invite", [](SnapshotScene &) {
    auto screen = inCall();
    Workspace &store = screen->shell().workspace();
    const std::optional<QString> room = screen->shell().voice() ? screen->shell().voice()->channelId() : std::nullopt;
    if (room) {
        if (const std::optional<Channel> channel = store.channelById(*room)) {
            [[maybe_unused]] auto shown = openVoiceInvite(screen.get(), store, *store.servers().guildOf(*room), *channel,
                                                       &screen->shell().actions());
        }
    }
    SnapshotScene::settle([] { return false; }, 500);
    return screen;
});

}  // namespace

} // namespace tarvolin
