// The server dialogs over a scripted server: the time-out, kick and roles dialogs, the invite
// dialog with its code, channel creation with a private channel, the settings of a text channel
// on both pages, of a voice channel and of a category, the member menu, the questions before a
// hand-over and a block, and the report dialog.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "state/store/workspace.h"
#include "support/fake_backend.h"
#include "l10n/l10n.h"
#include "ui/actions/person_actions.h"
#include "ui/actions/report_actions.h"
#include "ui/common/confirm.h"
#include "ui/servers/channel_dialog.h"
#include "ui/servers/channel_settings.h"
#include "ui/menus/action_menu.h"
#include "ui/menus/action_entries.h"
#include "ui/servers/invite_dialog.h"
#include "ui/servers/member_menu.h"
#include "ui/servers/moderation_dialog.h"
#include "ui/servers/report_dialog.h"
#include "ui/servers/roles_dialog.h"
#include "ui/settings/settings_frame.h"

#include <chrono>
#include <functional>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// The READY payload: account 1 owns server 10, which has a category 100, a private text channel
// 101 inside it and a voice channel 103. The roles are 10 for everyone and 11 to 13. The scenes
// below use these ids as literals, so a change here has to be carried over to them.
const QByteArray kReady =
    R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
    R"("guilds":[{"guild":{"id":"10","name":"Night Raid","owner_id":"1"},"member_count":3,)"
    R"("permissions":["manageChannels","manageRoles","kickBan","invite"],"channels":[)"
    R"({"id":"100","name":"Raids","kind":"category","position":0},)"
    R"({"id":"101","name":"planning","kind":"text","position":1,"parent_id":"100","topic":"Who comes on Friday",)"
    R"("slow_seconds":30,"private":true,"see":["11"]},)"
    R"({"id":"103","name":"Voice room","kind":"voice","position":2,"voice_limit":8}],)"
    R"("roles":[{"id":"10","name":"everyone","position":100,"everyone":true,"permissions":[]},)"
    R"({"id":"11","name":"Raid lead","color":15105570,"position":1,"permissions":[]},)"
    R"({"id":"12","name":"Healer","color":3066993,"position":2,"permissions":[]},)"
    R"({"id":"13","name":"Newcomer","position":3,"permissions":[]}]}],)"
    R"("private_channels":[],"relationships":[]})";

// A window over a store that holds the scripted server, and one dialog made over it.
class ServersScreen : public QWidget
{
public:
    using MakeDialog = std::function<QDialog *(Workspace &, QWidget *)>;

    // Brings the scripted connection up, then builds the dialog. An empty `make` gives a window
    // with the loaded store and no dialog, which the member menu scene uses.
    ServersScreen(SnapshotScene &scene, const MakeDialog &make, ModalPlacement placement = {})
        : m_store(m_api, m_gateway, Me{.id = "1", .displayName = "Me"}, scene.preferences())
    {
        m_api.setLimits({.head = 1s, .upload = 1s, .route = 1s});
        // Answers every request the dialogs make. The two path endings are tested first and
        // whatever the method, so both a GET and a POST on a path ending in /invites get the same
        // invite.
        m_backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.endsWith("/invites"))
                return FakeReply::json(200, R"({"code":"k7Qx2Lmn","inviter_id":"1"})");
            if (request.path.endsWith("/members"))
                return FakeReply::json(200, R"([{"account_id":"1","username":"me","display_name":"Me","role_ids":[]}])");
            // Everything else gets an empty success in the shape its method suggests: a GET an
            // empty list, other methods an empty object.
            return FakeReply::json(200, request.method == "GET" ? "[]" : "{}");
        });
        // Opened after the fallback is set, so that no request can arrive before there is an
        // answer for it.
        m_gateway.open();
        // The handshake runs in its fixed order: hello, one frame taken from the client, then
        // READY. Without a connection it is skipped, and the wait below reports that nothing came.
        if (m_backend.gateway().waitForConnections(1)) {
            m_backend.gateway().hello(60000);
            m_backend.gateway().nextFrame();
            m_backend.gateway().dispatch("READY", kReady);
        }
        if (!SnapshotScene::settle([this] { return m_store.loaded(); }))
            qWarning("snapshot: the server never came");
        // Made only after the wait for the store, because the dialogs look up server 10 and its
        // channels and roles there.
        m_dialog = make ? make(m_store, this) : nullptr;
        if (m_dialog)
            openOver(this, m_dialog, placement);
        else
            resize(pictureSize());
        show();
    }

    // Null when the screen was made without a dialog. The scenes cast it to the type their own
    // lambda has just created.
    QDialog *dialog() const { return m_dialog; }
    Workspace &store() { return m_store; }

private:
    // The order of these members matters: the API needs the backend's address, the gateway needs
    // the API, and the store is built over both.
    FakeBackend m_backend;
    Api m_api{m_backend.baseUrl(), std::nullopt};
    Gateway m_gateway{m_api.gateway(), QStringLiteral("snapshot")};
    Workspace m_store;
    // A plain pointer, not an owner: the dialog is created with this window as its parent.
    QDialog *m_dialog;
};

// The member the dialogs act on. She is not in the scripted member list, which names account 1
// alone, so her data comes from here; role 12 is "Healer" in kReady.
Member mira()
{
    Member member;
    member.accountId = QStringLiteral("5");
    member.displayName = QStringLiteral("Mira Stone");
    member.roleIds = {QStringLiteral("12")};
    return member;
}

// The moderation dialog serves the time-out, the ban and the kick; the scenes for them differ only
// in the act they pass.
const SnapshotScreen moderation("servers-timeout", [](SnapshotScene &scene) {
    return std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        return new ModerationDialog(ws, "10", mira(), MemberAct::Timeout, window);
    });
});

const SnapshotScreen ban("servers-ban", [](SnapshotScene &scene) {
    return std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        return new ModerationDialog(ws, "10", mira(), MemberAct::Ban, window);
    });
});

// The list of roles comes from kReady, and the member's own role 12 from mira().
const SnapshotScreen roles("servers-roles", [](SnapshotScene &scene) {
    return std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        return new RolesDialog(ws, "10", mira(), window);
    });
});

const SnapshotScreen invite("servers-invite", [](SnapshotScene &scene) {
    auto screen = std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        return new InviteDialog(ws, "10", std::nullopt, window);
    });
    auto *dialog = static_cast<InviteDialog *>(screen->dialog());
    // The invite comes from the scripted answer for /invites. The lifetime is chosen after it, so
    // that the choice falls on a dialog that already has its code.
    SnapshotScene::settle([dialog] { return dialog->invite().has_value(); });
    dialog->chooseLifetime(86400);
    return screen;
});

// Starts inside category 100. The channel is made private before role 11, "Raid lead", is let in.
const SnapshotScreen createChannel("servers-create-channel", [](SnapshotScene &scene) {
    auto screen = std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        return new ChannelDialog(ws, "10", QStringLiteral("100"), ChannelKind::Text, window);
    });
    auto *dialog = static_cast<ChannelDialog *>(screen->dialog());
    dialog->setPrivate(true);
    dialog->toggleRole(QStringLiteral("11"));
    return screen;
});

// One size for all the channel settings scenes, so that their pictures can be compared.
ModalPlacement settingsPlacement()
{
    ModalPlacement placement;
    placement.width = 860;
    placement.height = 640;
    return placement;
}

const SnapshotScreen channelOverview("servers-channel-settings", [](SnapshotScene &scene) {
    auto screen = std::make_unique<ServersScreen>(
        scene, [](Workspace &ws, QWidget *window) { return new ChannelSettings(ws, "10", "101", window); },
        settingsPlacement());
    // Differs from the stored name "planning", so the dialog has an unsaved change to show.
    static_cast<ChannelSettings *>(screen->dialog())->edit([](ChannelDraft &draft) { draft.name = "raid-planning"; });
    return screen;
});

const SnapshotScreen channelPermissions("servers-channel-permissions", [](SnapshotScene &scene) {
    auto screen = std::make_unique<ServersScreen>(
        scene, [](Workspace &ws, QWidget *window) { return new ChannelSettings(ws, "10", "101", window); },
        settingsPlacement());
    auto *dialog = static_cast<ChannelSettings *>(screen->dialog());
    // The page is chosen by its translated title, and the draft is changed once that page is open.
    dialog->frame()->go(L10n::of().settingsPermissions());
    dialog->edit([](ChannelDraft &draft) { draft.restricted = true; });
    return screen;
});

// Channel 103 is the voice channel, with a limit of 8 in kReady.
const SnapshotScreen voiceSettings("servers-voice-settings", [](SnapshotScene &scene) {
    return std::make_unique<ServersScreen>(
        scene, [](Workspace &ws, QWidget *window) { return new ChannelSettings(ws, "10", "103", window); },
        settingsPlacement());
});

// Id 100 is a category, so the same dialog class shows its form for categories.
const SnapshotScreen categorySettings("servers-category-settings", [](SnapshotScene &scene) {
    return std::make_unique<ServersScreen>(
        scene, [](Workspace &ws, QWidget *window) { return new ChannelSettings(ws, "10", "100", window); },
        settingsPlacement());
});

const SnapshotScreen kick("servers-kick", [](SnapshotScene &scene) {
    return std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        return new ModerationDialog(ws, "10", mira(), MemberAct::Kick, window);
    });
});

// The questions the member menu asks before handing the server over and before blocking, as
// its entries ask them.
std::unique_ptr<QWidget> asking(const QString &title, const QString &body)
{
    // A bare window is enough: the texts come in as arguments, and no store or server is needed.
    auto screen = std::make_unique<QWidget>();
    screen->resize(pictureSize());
    screen->show();
    // The task would end with an answer that nobody gives here, so it is detached and the function
    // returns with the question still open.
    detach(confirm(screen.get(), title, body, title), QStringLiteral("snapshot: confirm"));
    return screen;
}

const SnapshotScreen transfer("servers-transfer", [](SnapshotScene &) {
    const L10n &l10n = L10n::of();
    // The server's name is written out to match kReady, since this scene loads no store.
    return asking(l10n.memberTransfer(), l10n.memberTransferBody(mira().displayName, QStringLiteral("Night Raid")));
});

const SnapshotScreen block("servers-block", [](SnapshotScene &) {
    const L10n &l10n = L10n::of();
    return asking(l10n.block(), l10n.memberBlockBody(mira().displayName));
});

// The member menu on a member, as the owner holding every right sees it: its entries by rights.
const SnapshotScreen memberMenu("servers-member-menu", [](SnapshotScene &scene) {
    // Both are static because the menu is given them by reference and its entries are shown after
    // this function has returned.
    static PersonActions people;
    static ReportActions reports;
    // The empty MakeDialog leaves the window without a dialog; only its loaded store is needed.
    auto screen = std::make_unique<ServersScreen>(scene, ServersScreen::MakeDialog());
    const MemberMenu menu(screen->store(), QStringLiteral("10"), mira(), people, reports);
    std::optional<MemberAct> chosen;
    const QList<ActionGroup> groups{menu.entries(chosen)};
    // The window is the panel's parent and owns it. The panel is sized to its entries before it is
    // placed.
    auto *panel = new ActionMenuPanel(menuEntries({}, false, groups), std::nullopt, screen.get());
    panel->adjustSize();
    panel->move(40, 40);
    panel->show();
    return screen;
});

const SnapshotScreen report("servers-report", [](SnapshotScene &scene) {
    auto screen = std::make_unique<ServersScreen>(scene, [](Workspace &ws, QWidget *window) {
        // The id 5 is the one mira() has. The reason chosen below is given by its key, not by a
        // translated text.
        return new ReportDialog(ws, ReportKind::Account, {{"account_id", "5"}}, L10n::of().memberReportTitle("Mira Stone"),
                                window);
    });
    static_cast<ReportDialog *>(screen->dialog())->choose(QStringLiteral("spam"));
    return screen;
});

} // namespace

} // namespace tarvolin
