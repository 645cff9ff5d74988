// The profiles over the dev server's demo account: a person's card opened from the member list,
// the own card with its status menu open, the status line dialog, the profile editor in its
// layouts, the side panel of a direct conversation and a friend's partner card button with the
// card it opens.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/partner_in_profile/their_partner_card.h"
#include "ui/profiles/full_profile.h"
#include "ui/profiles/open_profile.h"
#include "ui/profiles/profile_card.h"
#include "ui/profiles/profile_editor.h"
#include "ui/profiles/status_controls.h"
#include "ui/profiles/status_line_dialog.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_actions.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

namespace tarvolin {

namespace {

const QString kServer = QStringLiteral("200");

std::unique_ptr<ShellScreen> shellAt(QSize size)
{
    auto screen = std::make_unique<ShellScreen>();
    screen->resize(size);
    screen->show();
    SnapshotScene::settle([&] { return screen->isVisible(); });
    return screen;
}

// Opens the card of `accountId` beside a box at `anchor` in the window.
void openCard(ShellScreen &screen, const QString &accountId, QRect anchor)
{
    QWidget *window = screen.window();
    screen.shell().actions().openProfile(window, QRect(window->mapToGlobal(anchor.topLeft()), anchor.size()), accountId);
    // Beside the anchor in a wide window, in a sheet of its own in a narrow one.
    SnapshotScene::settle([&] {
        const ProfileCard *shown = window->findChild<ProfileCard *>();
        return shown && shown->isVisible();
    });
    QTest::qWait(200);   // the shared record and the fade
}

// Someone in the busy server, opened from the member list at the right.
const SnapshotScreen card("profiles-card", [](SnapshotScene &) {
    auto screen = shellAt(pictureSize());
    screen->shell().openGuild(kServer);
    SnapshotScene::settle([&] { return screen->shell().workspace().servers().membersOf(kServer) != nullptr; });
    openCard(*screen, QStringLiteral("103"), QRect(pictureSize().width() - 240, 120, 220, 40));
    return screen;
});

// The own card from the bottom of the sidebar, its status menu open beside it.
const SnapshotScreen own("profiles-own-card", [](SnapshotScene &) {
    auto screen = shellAt(pictureSize());
    screen->shell().openHome();
    openCard(*screen, QStringLiteral("100"), QRect(80, 80, 200, 40));
    // The menu is a pop-up window of its own, which a picture of the main window leaves out: here
    // it stands inside the window where it opens, beside the card.
    Workspace &store = screen->shell().workspace();
    auto *menu = new StatusMenu(store.account().me().status, [](PresenceStatus) {}, screen.get());
    menu->setWindowFlags(Qt::Widget);
    menu->adjustSize();
    const ProfileCard *shown = screen->findChild<ProfileCard *>();
    const QRect cardBox = shown ? QRect(screen->mapFromGlobal(shown->mapToGlobal(QPoint())), shown->size()) : QRect();
    // Beside the card where the window has room, else over the card's lower end.
    const int x = std::min(cardBox.right() + 12, screen->width() - menu->width() - 12);
    menu->move(std::max(0, x), std::max(0, std::min(cardBox.bottom() - 150, screen->height() - menu->height() - 12)));
    menu->show();
    QTest::qWait(100);
    return screen;
});

const SnapshotScreen statusLine("profiles-status-line", [](SnapshotScene &) {
    auto screen = shellAt(pictureSize());
    screen->shell().openHome();
    openOver(screen.get(), new StatusLineDialog(screen->shell().workspace(), screen.get()));
    return screen;
});

// Drawn at --size: 1280x800 gives three columns, 900x700 two, 700x700 one.
std::unique_ptr<QWidget> editorOf(std::optional<QString> guildId)
{
    auto screen = shellAt(pictureSize());
    screen->shell().openHome();
    openProfileEditor(screen.get(), screen->shell().workspace(), std::move(guildId));
    QTest::qWait(200);
    return screen;
}

const SnapshotScreen editor("profiles-editor", [](SnapshotScene &) { return editorOf(std::nullopt); });
const SnapshotScreen editorServer("profiles-editor-server", [](SnapshotScene &) { return editorOf(kServer); });

// The full profile of someone in the busy server, on the showcase; below 720 wide it fills the
// window and stacks.
// `tab`: 0 the first tab, 1 the shared friends, 2 the shared servers.
std::unique_ptr<QWidget> fullProfileOn(int tab)
{
    auto screen = shellAt(pictureSize());
    screen->shell().openGuild(kServer);
    Workspace &store = screen->shell().workspace();
    SnapshotScene::settle([&] { return store.servers().membersOf(kServer) != nullptr; });
    openFullProfile(screen.get(), store, store.people().person(QStringLiteral("103")).value_or(Member{}), nullptr, tab);
    SnapshotScene::settle([&] {
        const FullProfile *profile = screen->findChild<FullProfile *>();
        return profile && profile->tabs();
    });
    QTest::qWait(300);   // the catalog's cards and the pictures
    return screen;
}

const SnapshotScreen fullProfile("profiles-full-profile", [](SnapshotScene &) { return fullProfileOn(0); });
const SnapshotScreen fullFriends("profiles-full-friends", [](SnapshotScene &) { return fullProfileOn(1); });
const SnapshotScreen fullServers("profiles-full-servers", [](SnapshotScene &) { return fullProfileOn(2); });

// Mira shows her partner card: the button ends the side column; `opened` presses it, which gives
// the side panel on wide windows and the bottom sheet on narrow ones.
std::unique_ptr<QWidget> partnerCardOf(bool opened)
{
    auto screen = shellAt(pictureSize());
    screen->shell().openHome();
    Workspace &store = screen->shell().workspace();
    const QString mira = QStringLiteral("101");
    SnapshotScene::settle([&] { return store.people().person(mira).has_value(); });
    openFullProfile(screen.get(), store, store.people().person(mira).value_or(Member{}), nullptr, 0);
    TheirPartnerCard *theirs = nullptr;
    SnapshotScene::settle([&] {
        theirs = screen->findChild<TheirPartnerCard *>();
        return theirs && theirs->button() && theirs->isVisible();
    });
    if (!theirs || !theirs->button())
        return screen;
    QTest::qWait(300);   // laid out, so that the column can scroll to it
    for (QWidget *at = theirs->parentWidget(); at; at = at->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(at)) {
            scroll->ensureWidgetVisible(theirs);
            break;
        }
    }
    if (opened) {
        theirs->button()->click();
        SnapshotScene::settle([&] {
            const CardPanel *panel = screen->findChild<CardPanel *>();
            return panel && panel->isVisible();
        });
    }
    QTest::qWait(400);   // the catalog's cards, the slide
    return screen;
}

const SnapshotScreen partnerButton("profiles-partner-card-button", [](SnapshotScene &) { return partnerCardOf(false); });
const SnapshotScreen partnerSheet("profiles-partner-card-sheet", [](SnapshotScene &) { return partnerCardOf(true); });

// A direct conversation with the other person in the side panel.
const SnapshotScreen sidePanel("profiles-side-panel", [](SnapshotScene &) {
    auto screen = shellAt(pictureSize());
    screen->shell().openHome();
    screen->shell().workspace().place().openPlace(QStringLiteral("9003"));
    QTest::qWait(300);
    return screen;
});

}  // namespace

} // namespace tarvolin
