// The channel sidebar, the home sidebar and the member list inside the main window over the dev
// server's demo account: a busy server with categories, unread and muted channels and people in
// voice (the account sitting in one room where someone speaks), the same server hiding its muted
// channels with a folded category, home with its conversations, and the members in the drawer.
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "api/json_value.h"
#include "state/store/calls.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/voice_engine.h"
#include "ui/menus/action_entries.h"
#include "ui/menus/action_menu.h"
#include "ui/shell/shell_body.h"
#include "ui/shell/shell_drawer.h"
#include "ui/sidebars/channel_sidebar.h"
#include "ui/sidebars/server_menu.h"

#include <QScrollBar>

namespace tarvolin {

namespace {

const QString kServer = QStringLiteral("200");
const QString kRoom = QStringLiteral("2072");

// An engine sitting in one room of the demo server, where one person speaks.
class SittingVoice : public VoiceEngine
{
public:
    QCoro::Task<> join(QString) override { co_return; }
    void leave() override {}
    std::optional<QStringList> remoteAccountsIn(const QString &channelId) const override
    {
        if (channelId != kRoom)
            return std::nullopt;
        return QStringList{QStringLiteral("109"), QStringLiteral("114"), QStringLiteral("105")};
    }
    void active() override {}
    VoicePhase phase() const override { return VoicePhase::Connected; }
    std::optional<QString> channelId() const override { return kRoom; }
    void dispose() override {}
    QSet<QString> speaking() const override { return {QStringLiteral("114")}; }
    bool microphoneOn() const override { return true; }
    bool sharingScreen() const override { return false; }
};

class SittingVoiceMaker : public VoiceEngineMaker
{
public:
    std::unique_ptr<VoiceEngine> make(Api &, Gateway &, Preferences &, Sounds &) override
    {
        return std::make_unique<SittingVoice>();
    }
};

std::unique_ptr<ShellScreen> serverScreen()
{
    auto screen = std::make_unique<ShellScreen>(
        ShellSeams{.voice = std::make_shared<SittingVoiceMaker>(), .push = nullptr});
    screen->shell().openGuild(kServer);
    screen->shell().workspace().place().openChannel(QStringLiteral("2011"));
    SnapshotScene::settle([&] { return screen->shell().workspace().servers().membersOf(kServer) != nullptr; });
    return screen;
}

// Lays the screen out at the size it is drawn at, then scrolls the channel list to the row of
// `channelId`, or to its end without one.
void scrollSidebar(ShellScreen &screen, const std::optional<QString> &channelId)
{
    screen.resize(1280, 800);
    screen.show();
    SnapshotScene::settle([&] { return screen.isVisible(); });
    auto *sidebar = qobject_cast<ChannelSidebar *>(screen.shell().body().sidebar());
    if (!sidebar || !sidebar->list())
        return;
    SidebarList &list = *sidebar->list();
    QScrollBar &bar = *list.verticalScrollBar();
    const int row = channelId ? list.find(SidebarRow::Kind::Voice, *channelId) : -1;
    bar.setValue(row >= 0 ? bar.value() + list.rowRect(row).top() - list.rowRect(row).height() : bar.maximum());
}

// The busy server with the member list beside the chat on wide windows.
const SnapshotScreen server("sidebars-server", [](SnapshotScene &) { return serverScreen(); });

// The server hiding its muted channels, one category folded, a draft waiting in a channel.
const SnapshotScreen hidden("sidebars-hidden", [](SnapshotScene &) {
    auto screen = serverScreen();
    Workspace &store = screen->shell().workspace();
    store.servers().setHidesMuted(kServer, true);
    store.servers().fold(QStringLiteral("2030"));
    store.messages().keepDraft(QStringLiteral("2022"), Draft{.text = QStringLiteral("anyone up for ranked tonight?")});
    return screen;
});

// The voice channels of the busy server: the account's room with someone speaking, muted,
// deafened and streaming people, limits and a channel with people in it under a folded category.
const SnapshotScreen voice("sidebars-voice", [](SnapshotScene &) {
    auto screen = serverScreen();
    // Someone in the lobby plays a soundboard sound.
    screen->shell().workspace().calls().soundPlayed(
        JsonValue::parse(R"({"account_id":"118","sound_id":"1","name":"Airhorn","end_ms":5000})"));
    scrollSidebar(*screen, QStringLiteral("2071"));
    return screen;
});

// The end of the hiding server's list: the footer that shows the hidden channels.
const SnapshotScreen footer("sidebars-footer", [](SnapshotScene &) {
    auto screen = serverScreen();
    screen->shell().workspace().servers().setHidesMuted(kServer, true);
    scrollSidebar(*screen, std::nullopt);
    return screen;
});

// Home with the fixed places and the conversations.
const SnapshotScreen home("sidebars-home", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().openHome();
    return screen;
});

// The menus of the busy server as the account sees them: the server menu, a voice channel's menu
// and a person's in voice, side by side over the screen. Entries of screens still to come are not
// among them.
const SnapshotScreen menus("sidebars-menus", [](SnapshotScene &) {
    auto screen = serverScreen();
    scrollSidebar(*screen, QStringLiteral("2071"));
    auto *sidebar = qobject_cast<ChannelSidebar *>(screen->shell().body().sidebar());
    if (!sidebar || !sidebar->list())
        return screen;
    const SidebarList &list = *sidebar->list();
    QList<QList<ActionGroup>> shown{sidebar->serverMenu()->groups(),
                                    sidebar->contextMenuOf(list.find(SidebarRow::Kind::Voice, QStringLiteral("2071")))};
    for (int row = 0; row < list.rows().size(); ++row) {
        if (list.rows()[row].kind == SidebarRow::Kind::Person && !sidebar->voiceMenuOf(row).isEmpty()) {
            shown.append(sidebar->voiceMenuOf(row));
            break;
        }
    }
    int left = 300;
    for (const QList<ActionGroup> &groups : std::as_const(shown)) {
        auto *panel = new ActionMenuPanel(menuEntries({}, false, groups), std::nullopt, screen.get());
        panel->adjustSize();
        panel->move(left, 80);
        panel->show();
        left += panel->width() + 24;
    }
    return screen;
});

// The member list in the drawer of a window below the wide band.
const SnapshotScreen drawer("sidebars-members-drawer", [](SnapshotScene &) {
    auto screen = serverScreen();
    screen->resize(900, 700);
    screen->shell().toggleMembers();
    return screen;
});

}  // namespace

} // namespace tarvolin
