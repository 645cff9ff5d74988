// The find-a-team page over the dev server's open teams: the page as the window's width gives it
// (results alone, with the filters, with the open team), at the larger text size, one team's view
// and the filters sheet of a narrow window.
#include "snapshot_account.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "snapshot_shell.h"

#include "design_system/theme.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "state/teams/team_finder.h"
#include "state/teams/teams.h"
#include "ui/shell/shell.h"
#include "ui/teams/find_teams_page.h"
#include "ui/teams/team_row.h"

#include <QPushButton>

namespace tarvolin {

namespace {

std::unique_ptr<ShellScreen> findTeams(double textScale = 1.0)
{
    if (textScale != 1.0)
        TarvolinTheme::apply(TarvolinTheme::build(TarvolinTheme::brightnessOf(), {}, textScale), false);
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().workspace().place().openFindTeams();
    screen->shell().opened();
    screen->resize(pictureSize());
    screen->show();
    TeamFinder &finder = screen->shell().workspace().teams().finder();
    SnapshotAccount::waitFor(
        [&] {
            auto *page = screen->shell().findChild<FindTeamsPage *>();
            return page && finder.loaded() && !finder.loading() && !page->findChildren<TeamRow *>().isEmpty();
        },
        "the teams");
    return screen;
}

FindTeamsPage &pageOf(ShellScreen &screen)
{
    return *screen.shell().findChild<FindTeamsPage *>();
}

const SnapshotScreen page("find-teams", [](SnapshotScene &) { return findTeams(); });

const SnapshotScreen large("find-teams-large-text", [](SnapshotScene &) { return findTeams(1.5); });

const SnapshotScreen team("find-teams-team", [](SnapshotScene &) {
    auto screen = findTeams();
    TeamFinder &finder = screen->shell().workspace().teams().finder();
    pageOf(*screen).openTeam(finder.results().first());
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

const SnapshotScreen filters("find-teams-filters", [](SnapshotScene &) {
    auto screen = findTeams();
    if (auto *button = screen->findChild<QPushButton *>(QStringLiteral("filters-button")); button && button->isVisible())
        button->click();
    SnapshotScene::settle([] { return false; }, 300);
    return screen;
});

} // namespace

} // namespace tarvolin
