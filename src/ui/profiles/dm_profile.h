// DmProfile: the side panel of an open one-to-one conversation: the other person's head, names,
// status and presence, the friend button, the about text and what the account shares with them,
// each a way into the full profile.
#pragma once

#include "api/models/person_shared.h"
#include "api/task_scope.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>

class QVBoxLayout;

namespace tarvolin {

class GameActions;
class Workspace;

class DmProfile : public QScrollArea
{
    Q_OBJECT

public:
    // `games` opens the page of the game the person plays; none leaves it closed.
    explicit DmProfile(Workspace &workspace, QWidget *parent = nullptr, GameActions *games = nullptr);

    // The other person of the open conversation; empty when there is none.
    const QString &accountId() const { return m_accountId; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QCoro::Task<> fetchShared(QString accountId);
    QWidget *makeBody(const Member &person);
    void addSummary(QVBoxLayout *column, QWidget *parent);
    void openFull(int tab);

    Workspace &m_ws;
    GameActions *m_games;
    QString m_accountId;
    std::optional<PersonShared> m_shared;
    TaskScope m_tasks;
};

} // namespace tarvolin
