// The parts of the chat that stand apart from message tiles, over the dev server's demo
// account: a conversation whose newest messages are a call going on, a call that ended and a
// link to a catalog game, and the start of a conversation with a person who asked to be friends
// and invites the account to play.
#include "snapshot_shell.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "state/games/game_data.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/voice_engine.h"
#include "ui/chat/chat_view.h"
#include "ui/chat/message_list_view.h"

#include <functional>

namespace tarvolin {

namespace {

// An engine in no call, so that the call going on offers "Join call".
class IdleVoice : public VoiceEngine
{
public:
    QCoro::Task<> join(QString) override { co_return; }
    void leave() override {}
    std::optional<QStringList> remoteAccountsIn(const QString &) const override { return std::nullopt; }
    void active() override {}
    VoicePhase phase() const override { return VoicePhase::Idle; }
    std::optional<QString> channelId() const override { return std::nullopt; }
    void dispose() override {}
};

class IdleVoiceMaker : public VoiceEngineMaker
{
public:
    std::unique_ptr<VoiceEngine> make(Api &, Gateway &, Preferences &, Sounds &) override
    {
        return std::make_unique<IdleVoice>();
    }
};

std::unique_ptr<ShellScreen> conversation(const QString &channelId, const std::function<bool(Workspace &)> &shown)
{
    auto screen = std::make_unique<ShellScreen>(ShellSeams{.voice = std::make_shared<IdleVoiceMaker>(), .push = nullptr});
    Workspace &store = screen->shell().workspace();
    store.place().openHome(channelId);
    // In a narrow window the conversation comes forward as when its row is chosen.
    screen->shell().opened();
    SnapshotScene::settle([&] { return store.messages().hasList(channelId); });
    // The rows ask for the game's card and the invite once they are laid out on screen.
    screen->resize(1100, 700);
    screen->show();
    SnapshotScene::settle([&] { return shown(store); });
    // The storefront, the labels, the friends and the pictures.
    SnapshotScene::settle([] { return false; }, 1200);
    return screen;
}

// A call going on, one that lasted 47 minutes and a link to a game.
const SnapshotScreen calls("cards-calls", [](SnapshotScene &) {
    return conversation(QStringLiteral("9006"),
                        [](Workspace &store) { return store.catalog().heldGame(QStringLiteral("730001")).has_value(); });
});

// The start block's "Wants to be friends · Accept" and the play invite under it.
const SnapshotScreen invite("cards-invite", [](SnapshotScene &) {
    return conversation(QStringLiteral("9007"),
                        [](Workspace &store) { return store.catalog().known(QStringLiteral("730002")) != nullptr; });
});

}  // namespace

} // namespace tarvolin
