#include "demo_account.h"

#include "api/models/model_reading.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

#include <stdexcept>

namespace {

QJsonObject seed()
{
    QFile file(QStringLiteral(":/devserver/demo_account.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo account is missing from the program");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        throw std::runtime_error("the demo account does not read: "
                                 + error.errorString().toStdString());
    return document.object();
}

} // namespace

DemoAccount::DemoAccount()
{
    const QJsonObject data = seed();
    m_ready = data.value(u"ready").toObject();
    m_members = data.value(u"members").toObject();
    const QJsonObject histories = data.value(u"messages").toObject();
    for (auto it = histories.begin(); it != histories.end(); ++it) {
        m_messages.insert(it.key(), it.value().toArray());
        for (const QJsonValue message : it.value().toArray())
            m_nextId = std::max(m_nextId, message[u"id"].toString().toLongLong() + 1);
    }
}

QJsonObject DemoAccount::me() const
{
    return m_ready.value(u"me").toObject();
}

QJsonObject DemoAccount::ready(const QString &sessionId) const
{
    QJsonObject snapshot = m_ready;
    snapshot.insert(u"session_id", sessionId);
    return snapshot;
}

std::optional<QJsonArray> DemoAccount::members(const QString &guildId) const
{
    const QJsonValue list = m_members.value(guildId);
    if (!list.isArray())
        return std::nullopt;
    return list.toArray();
}

std::optional<QJsonArray> DemoAccount::messages(const QString &channelId,
                                                const std::optional<QString> &before) const
{
    if (!takesMessages(channelId))
        return std::nullopt;
    QJsonArray older;
    for (const QJsonValue message : m_messages.value(channelId)) {
        if (!before || compareIds(message[u"id"].toString(), *before) < 0)
            older.append(message);
    }
    while (older.size() > kPageSize)
        older.removeFirst();
    return older;
}

bool DemoAccount::takesMessages(const QString &channelId) const
{
    for (const QJsonValue view : m_ready.value(u"guilds").toArray()) {
        for (const QJsonValue channel : view[u"channels"].toArray()) {
            if (channel[u"id"].toString() == channelId)
                return channel[u"kind"].toString() != u"category";
        }
    }
    for (const QJsonValue conversation : m_ready.value(u"private_channels").toArray()) {
        if (conversation[u"id"].toString() == channelId)
            return true;
    }
    return false;
}

QJsonObject DemoAccount::post(const QString &channelId, const QString &content,
                              const std::optional<QString> &nonce,
                              const std::optional<QString> &replyTo)
{
    const QJsonObject account = me();
    const QString id = QString::number(m_nextId++);
    QJsonObject message{
        {"id", id},
        {"channel_id", channelId},
        {"author_id", account[u"id"]},
        {"author_name", account[u"display_name"]},
        {"created_at", model::isoTime(QDateTime::currentDateTimeUtc())},
        {"content", content},
    };
    if (nonce)
        message.insert(u"nonce", *nonce);
    if (replyTo)
        message.insert(u"reply_to", *replyTo);
    m_messages[channelId].append(message);
    markNewest(channelId, id);
    return message;
}

void DemoAccount::markNewest(const QString &channelId, const QString &messageId)
{
    // A later READY shows the place as read up to its newest message.
    const auto mark = [&](QJsonArray places) {
        for (qsizetype i = 0; i < places.size(); ++i) {
            QJsonObject place = places[i].toObject();
            if (place[u"id"].toString() == channelId) {
                place.insert(u"last_message_id", messageId);
                place.insert(u"last_read_id", messageId);
                places[i] = place;
            }
        }
        return places;
    };
    QJsonArray guilds = m_ready.value(u"guilds").toArray();
    for (qsizetype g = 0; g < guilds.size(); ++g) {
        QJsonObject view = guilds[g].toObject();
        view.insert(u"channels", mark(view.value(u"channels").toArray()));
        guilds[g] = view;
    }
    m_ready.insert(u"guilds", guilds);
    m_ready.insert(u"private_channels", mark(m_ready.value(u"private_channels").toArray()));
}
