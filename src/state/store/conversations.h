// The account's conversations, newest last message first, with the requests waiting for
// acceptance and the calls that change group conversations.
#pragma once

#include "api/models/conversation.h"
#include "api/models/crop.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <algorithm>
#include <iterator>
#include <optional>

namespace tarvolin {

class JsonValue;
class Workspace;

class Conversations : public QObject
{
    Q_OBJECT

public:
    explicit Conversations(Workspace &root);

    // Newest last message first.
    const QList<Conversation> &list() const { return m_conversations; }
    // Null when the channel is not a conversation's.
    const Conversation *find(const QString &channelId) const;
    Channel *channelOf(const QString &channelId);
    bool isConversation(const QString &channelId) const { return find(channelId) != nullptr; }
    // The conversations waiting for acceptance, in list order.
    QList<Conversation> requests() const
    {
        QList<Conversation> waiting;
        std::copy_if(m_conversations.cbegin(), m_conversations.cend(), std::back_inserter(waiting),
                     [](const Conversation &c) { return c.state == ConversationState::Request; });
        return waiting;
    }
    // Friend requests or a conversation shown as unread.
    bool homeUnread() const;

    // Puts a conversation the server answered with first unless it is held; true when new.
    bool take(Conversation conversation);
    // Keeps the newest last message first.
    void sort();
    // Moves the one conversation whose last message changed to its place, as sort() would.
    void lastMessageChanged(const QString &channelId);
    // Loads the list again; a failure reaches the caller.
    [[nodiscard]] QCoro::Task<> reloadConversations();

    // Failures reach the caller; nothing local changes before the request succeeded.
    [[nodiscard]] QCoro::Task<> answerRequest(QString channelId, bool accept);
    // Creating one opens it; the other changes reload the conversations.
    [[nodiscard]] QCoro::Task<> createGroup(QStringList recipientIds, QString name);
    [[nodiscard]] QCoro::Task<> addToGroup(QString channelId, QString accountId);
    // Removing the account itself leaves the group.
    [[nodiscard]] QCoro::Task<> removeFromGroup(QString channelId, QString accountId);
    [[nodiscard]] QCoro::Task<> renameGroup(QString channelId, QString name);
    [[nodiscard]] QCoro::Task<> transferGroup(QString channelId, QString accountId);
    [[nodiscard]] QCoro::Task<> setGroupIcon(QString channelId, QByteArray bytes,
                                             std::optional<Crop> crop = std::nullopt);

    // Events and READY.
    // From a snapshot, whose conversations come sorted.
    void applyReady(QList<Conversation> sorted);
    void onPrivateChannelUpdate(const JsonValue &d);
    // Forgets the conversation, its messages and the place on it.
    void drop(const QString &channelId);

Q_SIGNALS:
    // Conversations came, went or were read again.
    void changed();
    // The conversation moved to its new place in the list; nothing else changed.
    void moved(const QString &channelId);

private:
    // Reloads the conversations; a failed reload leaves them as they are.
    [[nodiscard]] QCoro::Task<> refreshConversations();
    [[nodiscard]] QCoro::Task<> conversationsWrite(QCoro::Task<JsonValue> write);

    // The rows from `from` on were shifted or replaced.
    void reindexFrom(qsizetype from);
    // Every row is new.
    void reindexAll();

    Workspace &m_root;
    QList<Conversation> m_conversations;
    // Channel id to row in m_conversations, so events find their conversation at once.
    QHash<QString, qsizetype> m_rows;
};

} // namespace tarvolin
