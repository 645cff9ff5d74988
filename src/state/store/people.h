// People: the account's relationships, everyone's presence, who an account is from the places
// the store knows people, and what the account shares with a person.
#pragma once

#include "api/models/member.h"
#include "api/models/person_shared.h"
#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "state/ordered_hash.h"
#include "state/store/presence_table.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvolin {

class Workspace;

class People : public QObject
{
    Q_OBJECT

public:
    explicit People(Workspace &root);

    const OrderedHash<Relationship> &relationships() const { return m_relationships; }
    const PresenceTable &presences() const { return m_presences; }
    // The account's presence; none when the store holds none.
    std::optional<Presence> presence(const QString &accountId) const
    {
        return m_presences.find(accountId);
    }
    // The presence's status, Mobile when online on a phone, Offline when unknown.
    PresenceStatus statusOf(const QString &accountId) const
    {
        return m_presences.statusOf(accountId);
    }
    PresenceStatus statusOf(const MessageId &accountId) const
    {
        return m_presences.statusOf(accountId);
    }
    // The friend requests waiting for the account's answer.
    qsizetype incoming() const;
    // The name to show for an account; "…" when the store knows it nowhere.
    QString nameOf(const QString &accountId) const;
    // The conversations or the server member lists changed: the names read from them are made
    // again on the next nameOf().
    void forgetNames() { m_names.reset(); }
    // Who an account is, from the places the store knows people; none when it knows it nowhere.
    std::optional<Member> person(const QString &accountId) const;

    // Failures reach the caller; nothing local changes before the request succeeded.
    // What the account shares with a person; one request answers for a while, a failed one for
    // nobody else.
    [[nodiscard]] QCoro::Task<PersonShared> shared(QString accountId);
    // Friend adds or accepts; Blocked blocks.
    [[nodiscard]] QCoro::Task<> setRelationship(QString accountId, RelationshipKind kind);
    [[nodiscard]] QCoro::Task<> removeRelationship(QString accountId);
    // By user name, with or without a leading at sign; gives the outgoing request.
    [[nodiscard]] QCoro::Task<Relationship> addFriend(QString username);

    // Events and READY.
    void applyReady(QList<Relationship> relationships, PresenceTable presences);
    // Gives the account id of the relationship.
    void onRelationshipUpdate(Relationship relationship);
    // Gives the account id of the presence.
    void onPresenceUpdate(Presence presence);

Q_SIGNALS:
    // The presences of these accounts changed.
    void presencesChanged(const QList<QString> &accountIds);
    // READY replaced every presence: anyone's may have changed. Told apart from the above so that
    // tens of thousands of ids are never written out as texts.
    void presencesReset();
    // A relationship came, went or changed its kind.
    void relationshipsChanged();

private:
    struct SharedEntry
    {
        std::chrono::steady_clock::time_point askedAt;
        QFuture<PersonShared> answer;
        quint64 serial = 0;   // tells a newer request for the same person apart
    };
    [[nodiscard]] QCoro::Task<> fetchShared(QString accountId, quint64 serial,
                              std::shared_ptr<QPromise<PersonShared>> promise);

    // The names of the conversations' members, then of the servers' loaded members, each
    // account under the first name found in that order.
    const QHash<QString, QString> &names() const;

    Workspace &m_root;
    mutable std::optional<QHash<QString, QString>> m_names;
    OrderedHash<Relationship> m_relationships;
    PresenceTable m_presences;
    QHash<QString, SharedEntry> m_sharedCache;
    quint64 m_sharedSerial = 0;
};

} // namespace tarvolin
