// FindTeamsPage: the "Find a team" page: the results column, the filters beside it from 720 px
// (a sheet when narrower) and the open team beside them from 1100 px, all over the workspace's
// team finder, which keeps the list, the conditions and the place across visits. It opens a team,
// hides one with undo and joins a team's room through the voice engine.
#pragma once

#include "api/task_scope.h"
#include "state/teams/team_finder.h"
#include "ui/common/coalesced_call.h"
#include "ui/partners/partners_view.h"
#include "ui/teams/results_column.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/team_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <tuple>

class QHBoxLayout;
class QTimer;
class QVBoxLayout;

namespace tarvolin {

class ResultsColumn;
class TeamFilters;
class VoiceEngine;
class Workspace;

class FindTeamsPage : public QWidget
{
    Q_OBJECT

public:
    using Search = TeamFinder::Search;
    using Change = std::function<void(TeamFinder &)>;
    struct Inputs
    {
        VoiceEngine *voice = nullptr;
        std::function<void()> onOpened;   // the user was put into a team's room
        std::function<void()> onBack;     // given in the narrow shell only
        std::function<void(const QString &)> onOpenGame;   // none: posters open nothing
        // What the Partners tab opens of other screens.
        PartnerViewHooks partners;
        // Starts a team of the user's own; none offers no way to.
        std::function<void()> onStartTeam;
        // Partner matching on the page, none without it: the team offer's card above the list,
        // given what joins and what opens a team, and the user's own request in a team's view.
        std::function<QWidget *(QWidget *parent, std::function<void(const Search &)> onJoin,
                                std::function<void(const Search &)> onOpen)>
            offerCard;
        TeamView::MyAskView myAsk;
    };
    FindTeamsPage(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);
    ~FindTeamsPage() override;

    const FindLayout &shownLayout() const { return m_layout; }
    ResultsColumn *results() const { return m_results; }
    // The Partners tab's body while it is chosen; null otherwise.
    PartnersView *partnersView() const { return m_partnersView; }
    // The team in the side column; null without one or while its skeleton shows.
    Search shownTeam() const { return m_shownTeam; }

    void apply(Change change);
    void type(const QString &text);
    void openTeam(const Search &team);
    void hide(const Search &team);
    void join(const Search &team);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TeamFinder &finder() const;
    ResultsColumn::OfferCard offerCard();
    void changed();
    // The header and the body follow the "partners" feature, the chosen tab and the window's form.
    void followPartners();
    void rebuild();
    void arrange();
    void scrolled();
    void fillBelow();
    void openFilters();
    // "Start a team": a filled button, an icon action when `compact`.
    QWidget *startButton(bool compact);
    void reset();

    Workspace &m_ws;
    Inputs m_in;
    FindLayout m_layout;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_header;
    QPointer<PartnersView> m_partnersView;
    // The partner side last laid out: feature on, Partners chosen, compact header.
    std::optional<std::tuple<bool, bool, bool>> m_partnerSide;
    QWidget *m_body;
    QWidget *m_nobody;
    QPointer<QWidget> m_box;
    QHBoxLayout *m_row = nullptr;
    ResultsColumn *m_results;
    QPointer<TeamFilters> m_filters;
    QPointer<TeamFilters> m_sheetFilters;
    QWidget *m_teamColumn = nullptr;
    Search m_shownTeam;
    QTimer *m_typing;
    QString m_offered;   // the offer the list was built around
    QString m_typed;
    quint64 m_undo = 0;   // the snack bar of the last hide
    CoalescedCall m_rebuildLater{this, [this] { rebuild(); }};
    bool m_arranged = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
