// A server's settings over the main window of the dev server's demo account: every page of the
// server it owns, and the roles of the one it manages, where the roles above its own are locked.
#include "snapshot_account.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/server_settings/server_pages.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/settings_frame.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_actions.h"
#include "ui/skeletons/rows_skeleton.h"

#include <algorithm>

namespace tarvolin {

namespace {

// The settings of `guildId` on `page`, once the store holds the server's members.
std::unique_ptr<QWidget> serverSettingsOn(const QString &guildId, ServerPage page)
{
    auto screen = std::make_unique<ShellScreen>();
    Shell &shell = screen->shell();
    SnapshotAccount::waitFor([&] { return shell.workspace().servers().guildView(guildId) != nullptr; }, "the server");
    shell.actions().openServerSettings(&shell, guildId);
    SettingsDialog *dialog = screen->findChild<SettingsDialog *>();
    SnapshotAccount::waitFor([&] { return dialog && dialog->frame().page(); }, "the settings");
    dialog->frame().go(pageTitle(L10n::of(), page));
    SnapshotAccount::waitFor([&] { return shell.workspace().servers().membersOf(guildId) != nullptr; }, "the members");
    // The lists of the moderation pages come from the server: their skeletons go.
    SnapshotAccount::waitFor(
        [&] {
            const QList<RowsSkeleton *> loading = dialog->frame().page()->findChildren<RowsSkeleton *>();
            return std::none_of(loading.begin(), loading.end(),
                                [&](const RowsSkeleton *rows) { return rows->isVisibleTo(dialog); });
        },
        "the list");
    return screen;
}

const QString kOwned = QStringLiteral("200");
const QString kManaged = QStringLiteral("600");

const SnapshotScreen overview("server-settings-overview", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Overview);
});
const SnapshotScreen channels("server-settings-channels", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Channels);
});
const SnapshotScreen templatePage("server-settings-template", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Template);
});
const SnapshotScreen roles("server-settings-roles", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Roles);
});
const SnapshotScreen managedRoles("server-settings-roles-managed", [](SnapshotScene &) {
    return serverSettingsOn(kManaged, ServerPage::Roles);
});
const SnapshotScreen members("server-settings-members", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Members);
});
const SnapshotScreen invites("server-settings-invites", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Invites);
});
const SnapshotScreen bans("server-settings-bans", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Bans);
});
const SnapshotScreen audit("server-settings-audit", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Audit);
});
const SnapshotScreen emoji("server-settings-emoji", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Emoji);
});
const SnapshotScreen stickers("server-settings-stickers", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Stickers);
});
const SnapshotScreen sounds("server-settings-sounds", [](SnapshotScene &) {
    return serverSettingsOn(kOwned, ServerPage::Sounds);
});

} // namespace

} // namespace tarvolin
