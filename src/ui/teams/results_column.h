// ResultsColumn: the middle of the find-a-team page: the search field, the sort, the Filters
// button and chips of the compact form, the notes, the notice of new teams and the list of teams
// grouped by game, with skeleton rows while loading and the failure row, or the empty state.
#pragma once

#include "state/teams/team_finder.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class GameSearch;
class Workspace;

class ResultsColumn : public QWidget
{
    Q_OBJECT

public:
    using Search = TeamFinder::Search;
    using Change = std::function<void(TeamFinder &)>;
    // Makes the card of the partner service's team offer; none: no offer shows on the page.
    using OfferCard = std::function<QWidget *(QWidget *parent)>;
    struct Actions
    {
        std::function<void(const QString &)> type;
        std::function<void(TeamSort)> sort;
        std::function<void()> openFilters;
        std::function<void(Change)> apply;
        std::function<void()> reset;   // the filter back to its defaults, the search field emptied
        std::function<void(const Search &)> open;
        std::function<void(const Search &)> select;    // only with a team column
        std::function<void(const Search &)> rowJoin;   // only without one
        std::function<void(const QString &)> openGame;  // none until game pages open from here
        OfferCard offerCard;
    };
    ResultsColumn(Workspace &workspace, TeamFinder &finder, Actions actions, QWidget *parent = nullptr);

    // Shows the finder as it is now, for a compact page or not, with the selected team marked;
    // beside a team column rows select on focus and join nothing themselves.
    void refresh(bool compact, const GameSearch *selected, bool teamColumn = false);

    QScrollArea *list() const { return m_scroll; }
    QLineEdit *searchField() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader();
    void buildList();
    QWidget *entryView(int index);
    // The team of the offer shown above the list, which the list leaves out.
    const GameSearch *offered() const;

    Workspace &m_ws;
    TeamFinder &m_finder;
    Actions m_actions;
    bool m_compact = false;
    const GameSearch *m_selected = nullptr;
    bool m_teamColumn = false;
    bool m_beside = true;
    QVBoxLayout *m_column;
    QWidget *m_header = nullptr;
    QLineEdit *m_search;
    QScrollArea *m_scroll;
    QWidget *m_empty = nullptr;
};

} // namespace tarvolin
