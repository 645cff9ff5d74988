// The dev server's demo account: a small game-playing community with its servers, people,
// presences, voice rooms, conversations and histories, as the client reads them. The seed gives
// its shape; the crowd and the histories are drawn from a hash, so they cost nothing until asked
// for. It lives: messages, voice moves, read marks and presence changes are kept while the
// server runs and show in later answers.
#pragma once

#include "demo_history.h"
#include "demo_people.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvolin {

class DemoAccount
{
public:
    // The newest messages a history page holds when the client names no limit.
    static constexpr qsizetype kPageSize = HistoryQuery::kDefaultLimit;

    struct VoiceRoom
    {
        QString guildId;
        QString channelId;
        qint64 limit = 0;   // 0: no limit
        QStringList occupants;
        // The occupants who are heard: neither muted nor deafened.
        QStringList speakers;
    };

    // `anchor` is "now" for the drawn histories and presences: the newest drawn message is just
    // before it.
    explicit DemoAccount(const QDateTime &anchor = QDateTime::currentDateTimeUtc());

    QJsonObject me() const;
    // The snapshot a gateway connection starts with.
    QJsonObject ready(const QString &sessionId) const;
    // None for a server the account is not in.
    std::optional<QJsonObject> guildView(const QString &guildId) const;
    std::optional<QJsonArray> members(const QString &guildId) const;
    // The direct and group conversations, as READY lists them.
    QJsonArray conversations() const;
    // A page of a place's messages, oldest first; none for a place that takes no messages.
    std::optional<QJsonArray> messages(const QString &channelId, const HistoryQuery &query) const;
    bool takesMessages(const QString &channelId) const;
    // The newest messages holding `words` (any letter case), newest first, at most `limit`, in
    // the channel when given, else in the server when given, else anywhere; only of the author
    // and before the id when those are given.
    struct SearchQuery
    {
        QString words;
        std::optional<QString> guildId;
        std::optional<QString> channelId;
        std::optional<QString> authorId;
        std::optional<QString> before;
        qsizetype limit = 25;
    };
    QJsonArray search(const SearchQuery &query) const;
    // Who reacted to a message with the emoji: as many members of the place as the reaction
    // counts, the account first when it reacted so; none for an unknown message.
    std::optional<QJsonArray> reactionPeople(const QString &channelId, const QString &messageId,
                                             const QString &emoji) const;
    // Stores a message of the account in a place that takes messages, and gives it.
    QJsonObject post(const QString &channelId, const QString &content,
                     const std::optional<QString> &nonce, const std::optional<QString> &replyTo,
                     const QJsonArray &attachments = {});
    // Edits a message the account posted; none when it posted no such message there.
    std::optional<QJsonObject> edit(const QString &channelId, const QString &messageId,
                                    const QString &content);
    // The account's reaction with `emoji` added to or taken from a message; gives whether that
    // changed anything, none for an unknown message.
    std::optional<bool> react(const QString &channelId, const QString &messageId,
                                     const QString &emoji, bool add);
    // Pins or unpins a message; false for an unknown message.
    bool pin(const QString &channelId, const QString &messageId, bool pinned);
    // The account has read the place up to `messageId`.
    void markRead(const QString &channelId, const QString &messageId);

    // The account's writes to its messages, conversations, people and servers.
    enum class Removal { Removed, NotMine, Unknown };
    Removal remove(const QString &channelId, const QString &messageId);
    std::optional<QJsonObject> message(const QString &channelId, const QString &messageId) const;
    // Stores a message of the account that forwards `original` into a place, and gives it.
    QJsonObject forward(const QString &channelId, const QJsonObject &original,
                        const std::optional<QString> &comment);
    // The direct conversation with one person (made when there is none) or a new group of
    // several; none when someone is unknown.
    std::optional<QJsonObject> openConversation(const QStringList &recipients, const QString &name);
    std::optional<QJsonObject> conversation(const QString &channelId) const;
    // The conversation changed by `how` and kept so; none for an unknown one.
    std::optional<QJsonObject> changeConversation(const QString &channelId,
                                                  const std::function<void(QJsonObject &)> &how);
    bool dropConversation(const QString &channelId);
    // Someone as a member (the account too); none for nobody of the demo.
    std::optional<QJsonObject> memberOf(const QString &accountId) const;
    std::optional<QString> accountNamed(const QString &username) const;
    // The account's relation to someone set to `kind` ("none" ends it, "friend" accepts their
    // request or else asks them); gives the relationship.
    QJsonObject relate(const QString &accountId, const QString &kind);
    // The servers the account shares with someone, as the people card shows them.
    QJsonArray mutualGuilds(const QString &accountId) const;
    // The account leaves a server; false when it is in no such server.
    bool leaveGuild(const QString &guildId);

    // The administration of the servers: what the account may do there, and the parts of a
    // server a change edits.
    struct ServerParts
    {
        QJsonObject &guild;
        QJsonArray &roles;
        QList<QJsonObject> &channels;
        QJsonArray &members;
    };
    // Whether the account holds `right` in the server (its owner holds every right); none when
    // it is in no such server.
    std::optional<bool> may(const QString &guildId, const QString &right) const;
    // Runs `how` over the server's parts; false when the account is in no such server.
    bool changeServer(const QString &guildId, const std::function<void(ServerParts)> &how);
    // A new server of the account's own with a text and a voice channel; gives its id.
    // A new server of the account's own: a text and a voice channel, or the roles and channels
    // that `layout` (a built-in template or a server file) describes.
    QString createGuild(const QString &name, const QJsonObject &layout = {});
    // A new channel in a server, with an empty history when it takes messages.
    void addChannel(const QString &guildId, const QJsonObject &channel);
    // The server of a channel; none for a conversation or an unknown channel.
    std::optional<QString> guildOf(const QString &channelId) const;
    QString newId() { return QString::number(nextId()); }

    // What the other members do, for the lively mode.
    // The text places others chat in: server channels open to writing (announcements aside) and
    // the open conversations.
    QStringList talkPlaces() const;
    // Of those, the ones with the longest histories, and the conversations with unread messages.
    QStringList busiestPlaces() const;
    // Someone online who belongs to the place, other than the account; none when nobody is.
    std::optional<DemoAuthor> talker(const QString &channelId, quint64 hash) const;
    // A message of `author` drawn from `hash`, stored and given.
    QJsonObject postAs(const DemoAuthor &author, const QString &channelId, quint64 hash);
    QList<VoiceRoom> voiceRooms() const;
    // The calls of conversations going on now, each as a room under the conversation's id.
    QList<VoiceRoom> callRooms() const;
    // Members of the server who are online and in no voice channel or call.
    QStringList freeForVoice(const QString &guildId) const;
    // Moves someone into a voice channel, or out of voice with none; gives the new voice state.
    QJsonObject moveVoice(const QString &guildId, const QString &accountId,
                          const std::optional<QString> &channelId, quint64 hash);
    // Everyone but the account, in a stable order.
    const QList<DemoPerson> &people() const { return m_people; }
    // In a voice channel of any server or in a call.
    bool isInVoice(const QString &accountId) const;
    // Puts someone into a conversation's call, or out of it with none; gives the voice state.
    QJsonObject moveCall(const QString &accountId, const std::optional<QString> &channelId);
    // Replaces someone's presence (status "offline" removes it) and gives it.
    QJsonObject setPresence(const QJsonObject &presence);
    std::optional<QJsonObject> presenceOf(const QString &accountId) const;

private:
    // The account's presence as it shows to itself: its status, status line and game.
    QJsonObject ownPresence() const;
    // Seats the holder of a voice state in `room`.
    static void seat(VoiceRoom &room, const QJsonObject &state);
    struct Server
    {
        QJsonObject guild;
        QJsonArray roles;
        QJsonArray permissions;
        QList<QJsonObject> channels;   // as served, without their read marks
        QList<QJsonObject> voiceStates;
        QJsonArray members;
    };
    struct Mark
    {
        QString readId = QStringLiteral("0");
        qint64 mentions = 0;
    };

    void addServer(const QJsonObject &seed);
    void fillVoice(const QString &guildId, const QJsonObject &fill);
    void addConversation(const QJsonObject &seed);
    // A few more muted channels, so that hiding muted channels hides something believable.
    void addMutedChannels();
    void addHistory(const QString &channelId, DemoHistory::Place place, const QJsonObject &seed);
    QJsonObject viewOf(const Server &server) const;
    bool isConversation(const QString &channelId) const;
    // Whether a message of others asks for the account's attention.
    bool callsMe(const QJsonObject &message) const;
    // How many messages of a place from the index `from` on call the account.
    qint64 callsFrom(const QString &channelId, qsizetype from) const;
    QJsonObject withMarks(QJsonObject place) const;
    QJsonObject stored(QJsonObject message);
    void bumpMark(const QString &channelId, const QJsonObject &message);
    const DemoPerson *person(const QString &accountId) const;
    bool isOnline(const QString &accountId) const;
    qint64 nextId();

    QDateTime m_anchor;
    QJsonObject m_me;
    QJsonArray m_features;
    QJsonArray m_notifications;
    QJsonArray m_calls;
    QJsonArray m_relationships;
    QList<DemoPerson> m_people;
    QHash<QString, qsizetype> m_personIndex;
    QList<Server> m_servers;
    QList<QJsonObject> m_conversations;   // as served, without their read marks
    QHash<QString, DemoHistory> m_histories;   // by channel id
    QHash<QString, Mark> m_marks;               // by channel id
    QHash<QString, QString> m_guildOfChannel;   // empty for a conversation
    qint64 m_lastId = 0;
};

} // namespace tarvolin
