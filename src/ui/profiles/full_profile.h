// FullProfile: the large view of a person: a side column of who they are and what the user can
// do with them, and tabs of their showcase and the servers and friends the user shares with them.
// Beyond the store's picture of the person it shows the person's shared record, asked once.
#pragma once

#include "api/models/member.h"
#include "api/models/person_shared.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QTabBar;

namespace tarvolin {

class TheirPartnerCard;
class VoiceEngine;
class Workspace;

namespace full_profile {

enum Tab { First = 0, SharedFriends = 1, SharedServers = 2 };
// The index of the tab opened first: with a showcase its tab comes first, then the servers,
// then the friends.
int firstTabIndex(int tab, bool hasShowcase);

}  // namespace full_profile

class FullProfile : public QDialog
{
    Q_OBJECT

public:
    // Without a voice engine "Start a call" is left out.
    FullProfile(Workspace &workspace, Member person, VoiceEngine *voice, int tab, QWidget *parent = nullptr);

    bool isStacked() const { return m_stacked; }
    // None while the shared record is on its way or failed.
    QTabBar *tabs() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> fetchShared();
    void rebuild();
    QWidget *makeSide();
    QWidget *makeMain();
    QWidget *makeServers();
    QWidget *makeFriends();
    void write(bool call);
    QCoro::Task<> openAndWrite(bool call);

    Workspace &m_ws;
    Member m_person;
    QPointer<VoiceEngine> m_voice;
    int m_tab;
    std::optional<PersonShared> m_shared;
    bool m_failed = false;
    bool m_stacked = false;
    QPointer<QWidget> m_content;
    QPointer<TheirPartnerCard> m_partnerCard;
    QTabBar *m_tabs = nullptr;
    QWidget *m_close;
    TaskScope m_tasks;
};

// Opens the full profile over the context's window: a dialog of 760 × 560, or the whole window
// when it is narrower than 720.
void openFullProfile(QWidget *context, Workspace &workspace, const Member &person, VoiceEngine *voice, int tab = 0);

} // namespace tarvolin
