// The dev server's seeded account: the READY snapshot, the member lists and the message histories
// as the client reads them. Messages posted while the server runs are kept with them.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class DemoAccount
{
public:
    // The newest messages a history page holds.
    static constexpr qsizetype kPageSize = 50;

    DemoAccount();

    QJsonObject me() const;
    // The snapshot a gateway connection starts with.
    QJsonObject ready(const QString &sessionId) const;
    // None for a server the account is not in.
    std::optional<QJsonArray> members(const QString &guildId) const;
    // The newest page older than `before` (the newest of all without it), oldest first; none for
    // a place that takes no messages.
    std::optional<QJsonArray> messages(const QString &channelId,
                                       const std::optional<QString> &before) const;
    bool takesMessages(const QString &channelId) const;
    // Stores a message of the account in a place that takes messages, and gives it.
    QJsonObject post(const QString &channelId, const QString &content,
                     const std::optional<QString> &nonce, const std::optional<QString> &replyTo);

private:
    void markNewest(const QString &channelId, const QString &messageId);

    QJsonObject m_ready;
    QJsonObject m_members;
    QHash<QString, QJsonArray> m_messages;
    qint64 m_nextId = 1;
};
