// SessionPage: the page of one game session of a server: the team and its join while the user
// is not in the team's voice, the live voice room once the user is on the team and in it.
// joinLocalTeam is the join road of such a team.
#pragma once

#include "api/task_scope.h"
#include "ui/voice/voice_room.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tarvolin {

class GameSearch;
class Voice;
class VoiceEngine;
class Workspace;

class SessionPage : public QWidget
{
    Q_OBJECT

public:
    enum class Shows { Nothing, Room, Team };
    struct Inputs
    {
        QString roomId;
        std::function<void()> onVoiceSettings;
        std::function<void()> onBack;          // the shell's narrow form only
        VoiceRoom::Inputs room;                // what the live room is given besides
    };
    // Without a voice engine the page shows the team alone.
    SessionPage(Workspace &workspace, Voice *voice, Inputs inputs, QWidget *parent = nullptr);

    Shows shows() const { return m_shows; }
    static Shows showsFor(const Workspace &workspace, const VoiceEngine *voice, const QString &roomId);

private:
    void refresh();

    Workspace &m_ws;
    Voice *m_voice;
    Inputs m_in;
    Shows m_shows = Shows::Nothing;
    GameSearch *m_shownSearch = nullptr;
    bool m_built = false;
    QWidget *m_body = nullptr;
    TaskScope m_tasks;
};

// Asks when needed, reserves a place, enters an isolated team's own room and joins the room's
// voice unless already in it; nothing more once `context` is gone.
QCoro::Task<> joinLocalTeam(QWidget *context, Channel room, std::shared_ptr<GameSearch> search, VoiceEngine *voice,
                            Workspace &workspace);

} // namespace tarvolin
