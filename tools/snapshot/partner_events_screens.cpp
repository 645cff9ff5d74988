// The partner events over the dev server's demo account: the team offer floating over the app,
// a conversation with a play invite, the play-invite composer for the suggested person, and the
// views of join requests: the leader's list and the user's own request in each state.
#include "snapshot_account.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "state/store/account.h"
#include "api/models/model_reading.h"
#include "state/partners/partners.h"
#include "state/store/place.h"
#include "state/teams/game_search.h"
#include "state/teams/teams.h"
#include "state/store/workspace.h"
#include "ui/common/surface_fill.h"
#include "ui/partner_events/ask_views.h"
#include "ui/partner_events/invite_draft.h"
#include "ui/partner_events/offer_card.h"
#include "ui/shell/shell.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Builds the signed-in shell the four pictures of partner events start from. It returns only after
// the wait below, so a scene can read the suggestion at once and has invites to search. Floating
// cards stay hidden unless the caller asks for them, as the offer scene does, so no card covers
// the other pictures.
std::unique_ptr<ShellScreen> signedIn(FloatingCards floating = FloatingCards::Hidden)
{
    auto screen = std::make_unique<ShellScreen>(ShellSeams{.push = nullptr}, floating);
    screen->resize(pictureSize());
    screen->show();
    Partners &partners = screen->shell().workspace().partners();
    SnapshotAccount::waitFor([&] { return partners.offer() && partners.suggestion() && !partners.invites().isEmpty(); },
                             "the partner document");
    return screen;
}

const SnapshotScreen offer("partner-offer-popup", [](SnapshotScene &) {
    auto screen = signedIn(FloatingCards::Shown);
    SnapshotAccount::waitFor([&] { return screen->shell().findChild<OfferCard *>(QStringLiteral("offer-popup")); },
                             "the offer card");
    // The condition never holds, so the wait ends only at its limit of 300; the card found above
    // gets that time to finish drawing.
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

const SnapshotScreen invite("partner-invite-chat", [](SnapshotScene &) {
    auto screen = signedIn();
    Workspace &workspace = screen->shell().workspace();
    // The first conversation whose invite waits for the user's answer.
    QString channel;
    // The empty string means nothing is chosen yet. After that a waiting invite replaces the
    // choice only when compareIds puts its id earlier, so the same conversation is picked whatever
    // order the container yields.
    QString first;
    for (auto it = workspace.partners().invites().cbegin(); it != workspace.partners().invites().cend(); ++it) {
        const PlayInvite &held = it.value()->invite();
        if (held.state == InviteState::Sent && held.toId == workspace.account().me().id
            && (first.isEmpty() || compareIds(held.id, first) < 0)) {
            first = held.id;
            channel = it.key();
        }
    }
    workspace.place().openHome(channel);
    screen->shell().opened();
    SnapshotScene::settle([] { return false; }, 800);
    return screen;
});

const SnapshotScreen draft("partner-invite-draft", [](SnapshotScene &) {
    auto screen = signedIn();
    Workspace &workspace = screen->shell().workspace();
    // The composer runs as a workspace task, so its widget may not exist when start() returns;
    // hence the wait for an InviteDraft below. The suggestion can be dereferenced because
    // signedIn() waited for it.
    workspace.tasks().start([&] { return composePlayInvite(screen.get(), workspace, *workspace.partners().suggestion()); },
                            QStringLiteral("snapshot: composer"));
    SnapshotAccount::waitFor([&] { return screen->findChild<InviteDraft *>() != nullptr; }, "the composer");
    SnapshotScene::settle([] { return false; }, 400);
    return screen;
});

// The request views on a page of their own: the leader's list of the demo team room, then the
// user's own request as each state shows it.
const SnapshotScreen asks("partner-asks", [](SnapshotScene &) {
    auto screen = signedIn();
    Workspace &workspace = screen->shell().workspace();
    // A child of the window, so Qt deletes the page together with the screen.
    auto *page = new QScrollArea(screen.get());
    page->setWidgetResizable(true);
    auto *content = new QWidget(page);
    new SurfaceFill(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    const QHash<QString, QHash<QString, Ask>> &rooms = workspace.partners().roomAsks();
    // With no requests held for any room the leader's list is left out and the column begins with
    // the user's own requests.
    if (!rooms.isEmpty()) {
        // Only the room's id comes from the store; the rest of this search is made up here. It
        // carries the user's own id where `mine` below carries "2", since this list is the
        // leader's view.
        auto team = std::make_shared<GameSearch>(rooms.cbegin().key(), QStringLiteral("g1"),
                                                 workspace.account().me().id, SearchScope::Server, 4);
        team->storeFit = StoreFit::Unknown;
        team->myStore = QStringLiteral("steam");
        team->termsRequired = true;
        column->addWidget(new AskList(workspace, team, nullptr, {}, content));
    }
    // One end time, 1 minute 35 seconds ahead, shared by the five requests below, so they differ
    // in nothing but their state.
    const QDateTime soon = QDateTime::currentDateTime().addSecs(95);
    auto mine = std::make_shared<GameSearch>(QStringLiteral("2099"), QStringLiteral("g1"), QStringLiteral("2"),
                                             SearchScope::Server, 4);
    for (AskState state : {AskState::Sent, AskState::Accepted, AskState::Declined, AskState::Expired,
                           AskState::Stopped})
        column->addWidget(new MyAsk(workspace, mine, Ask{.until = soon, .state = state}, [] {}, {}, content));
    // Takes up the spare height, so the views keep to the top instead of spreading over a tall
    // page.
    column->addStretch(1);
    page->setWidget(content);
    // No layout manages the page, so it is sized by hand to cover the whole shell. Qt keeps a
    // child hidden when it is added to a window already shown, hence the explicit show().
    page->setGeometry(screen->rect());
    page->show();
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

} // namespace

} // namespace tarvolin
