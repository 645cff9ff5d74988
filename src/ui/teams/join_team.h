// Joining a team: the confirmation dialog (agreement with the description, the voice channel the
// user will leave) and the join of a team found outside a server room: reserve a place, enter
// the team's own room and join its voice.
#pragma once

#include "api/models/channel.h"
#include "state/teams/game_search.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QPushButton;

namespace tarvolin {

class VoiceEngine;
class Workspace;

// What the dialog shows of the team.
struct JoinFacts
{
    bool agreement = false;   // the user must agree with the description first
    QStringList people;       // the leader first
    qint64 missing = 0;
    bool hidden = false;      // faces are not shown to the user
    bool storeUnsure = false;
};
JoinFacts joinFactsOf(const Workspace &workspace, const GameSearch &search);

class JoinDialog : public QDialog
{
    Q_OBJECT

public:
    JoinDialog(Workspace &workspace, const GameSearch &search, std::optional<QString> leaving,
               QWidget *parent = nullptr);

    QPushButton *joinButton() const { return m_join; }
    QCheckBox *agree() const { return m_agree; }

private:
    QPushButton *m_join = nullptr;
    QCheckBox *m_agree = nullptr;
};

// True only when the user pressed "Join".
QCoro::Task<bool> askToJoin(QWidget *context, Workspace &workspace, const GameSearch &search,
                            std::optional<QString> leaving);

// The team room a found team is joined in: a voice channel known only to the client.
Channel teamRoomOf(Workspace &workspace, const GameSearch &search);

// Asks when needed, reserves a place, enters the team's room and joins its voice, then runs
// `afterJoin`; nothing more once `context` is gone.
QCoro::Task<> joinWorldTeam(QWidget *context, std::function<void()> afterJoin, std::shared_ptr<GameSearch> search,
                            VoiceEngine *voice, Workspace &workspace);

} // namespace tarvolin
