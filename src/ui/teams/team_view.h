// TeamView: the full view of one team search: its game, seats, what it has in common with the
// viewer, the one action that fits, its description, facts and members. TeamBone stands in for it
// while no team is chosen.
#pragma once

#include "state/teams/game_search.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class Workspace;

class TeamView : public QWidget
{
    Q_OBJECT

public:
    using Search = std::shared_ptr<GameSearch>;
    // The view of the user's own request to the team, in place of its action, given what joins
    // the team's room; null while the user has none.
    using MyAskView = std::function<QWidget *(const Search &team, std::function<void()> onJoin, QWidget *parent)>;
    struct Inputs
    {
        Search search;
        std::function<void(const Search &)> onJoin;
        bool personal = false;
        bool local = false;
        std::optional<QStringList> present;
        std::optional<SearchEntry> entry;
        std::optional<QString> guildId;
        std::function<void(const Search &)> onHide;   // none: no "Don't show this team"
        std::function<void()> onClose;                // none: no close button
        QString closeIcon = QStringLiteral("close");
        std::function<void(const QString &)> onOpenGame;   // none: the poster opens nothing
        MyAskView myAsk;                                   // none: no request of the user shows
    };
    TeamView(Workspace &workspace, Inputs inputs, QWidget *parent = nullptr);

    const Search &search() const { return m_in.search; }

private:
    void rebuild();

    Workspace &m_ws;
    Inputs m_in;
    QWidget *m_body = nullptr;
};

class TeamBone : public QWidget
{
    Q_OBJECT

public:
    explicit TeamBone(QWidget *parent = nullptr);
};

} // namespace tarvolin
