// TeamFilters: the conditions of the find-a-team list (games, company, entry, goal, microphone,
// store), each change applied at once through the page; a side column or the body of a sheet.
#pragma once

#include "state/teams/team_finder.h"

#include <QHash>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class Workspace;

class TeamFilters : public QWidget
{
    Q_OBJECT

public:
    using Change = std::function<void(TeamFinder &)>;
    // `onApply` runs a change and reloads; `onReset` also empties the page's search field.
    TeamFilters(Workspace &workspace, TeamFinder &finder, std::function<void(Change)> onApply,
                std::function<void()> onReset, bool side, QWidget *parent = nullptr);

    // Shows the filter as it is now.
    void refresh();

private:
    // What the rows were made from.
    struct Shown
    {
        TeamFilter filter;
        QHash<QString, std::int64_t> games;
        QHash<QString, QString> names;
        QString query;
        bool expanded = false;
        bool russian = false;
        double scale = 1;
        bool operator==(const Shown &) const = default;
    };

    void apply(Change change);

    Workspace &m_ws;
    TeamFinder &m_finder;
    std::function<void(Change)> m_onApply;
    std::function<void()> m_onReset;
    bool m_side;
    bool m_expanded = false;
    QString m_gamesQuery;
    QWidget *m_list = nullptr;
    std::optional<Shown> m_shown;
};

} // namespace tarvolin
