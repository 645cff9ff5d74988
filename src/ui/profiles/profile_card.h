// ProfileCard: the small summary of a person that opens from a name or an avatar: cover and
// framed avatar, names, status, voice channel, about text and roles in the open server, and the
// actions the relation allows; the own card carries the own controls instead. It rebuilds from
// the store whenever the store notifies.
#pragma once

#include "api/models/person_shared.h"
#include "api/models/wire_enums.h"
#include "api/task_scope.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class GameActions;
class PersonActions;
class VoiceEngine;
class Workspace;

struct CardInputs
{
    PersonActions *people = nullptr;   // opens the member menu; none hides it
    GameActions *games = nullptr;      // the page of the game being played; none leaves it closed
    VoiceEngine *voice = nullptr;      // the own card's voice box
    std::function<void()> onEdit;      // the own card's "Edit profile"; none hides it
    std::function<void()> onOpenVoice; // the voice box's "Open"; none hides it
    std::function<void()> close;       // closes whatever holds the card
};

// What the person actions show for a relation.
struct PersonRows
{
    bool blockedNote = false;    // "You blocked them" in place of "Message"
    bool message = false;
    bool friendButton = false;
    bool friendsNote = false;    // "Friends" under the first row
};
PersonRows personRowsOf(RelationshipKind kind);

class ProfileCard : public QFrame
{
    Q_OBJECT

public:
    ProfileCard(Workspace &workspace, QString accountId, CardInputs inputs, QWidget *parent = nullptr);

    const QString &accountId() const { return m_accountId; }
    bool isOwn() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void askShared();
    QCoro::Task<> fetchShared();
    QWidget *makeBody();
    void addSharedLine(QVBoxLayout *column);
    void openFull(int tab);
    void addPersonActions(QVBoxLayout *column);
    void addOwnActions(QVBoxLayout *column);
    void addRoles(QVBoxLayout *column, const QString &guildId);
    QWidget *makeVoiceBox(QWidget *parent);
    void runAndClose(std::function<void()> action);
    void copyUsername();
    void message();
    QCoro::Task<> openMessage();

    Workspace &m_ws;
    QString m_accountId;
    CardInputs m_inputs;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_body;
    std::optional<PersonShared> m_shared;
    bool m_asking = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
