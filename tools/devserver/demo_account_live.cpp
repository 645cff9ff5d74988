// The demo account's answers, and the changes made to it while the server runs.
#include "demo_account.h"
#include "dev_gifs.h"

#include "api/models/model_reading.h"
#include "state/store/place.h"

#include <algorithm>

namespace tarvolin {

namespace {

// A place with at least this many drawn messages is among the busiest.
constexpr int kBusy = 700;

} // namespace

// An id missing from m_guildOfChannel gives an empty string, so an unknown channel also counts as
// a conversation. Code that needs a real place has to look in m_histories as well.
bool DemoAccount::isConversation(const QString &channelId) const
{
    return m_guildOfChannel.value(channelId).isEmpty();
}

// The author check comes first, so the account's own message is not counted even when it mentions
// everyone or stands in a conversation.
bool DemoAccount::callsMe(const QJsonObject &message) const
{
    const QString myId = m_me[u"id"].toString();
    if (message.value(u"author_id").toString() == myId)
        return false;
    // In a conversation every message from the others counts.
    return isConversation(message.value(u"channel_id").toString())
           || message.value(u"mentions_everyone").toBool()
           || message.value(u"mentions").toArray().contains(myId);
}

// The channel must have a history, because the lookup is dereferenced unchecked; markRead() tests
// for it before calling. A negative start is raised to 0, and a start at or past the end gives 0.
// With ten messages and from = 7, indexes 7, 8 and 9 are examined.
qint64 DemoAccount::callsFrom(const QString &channelId, qsizetype from) const
{
    const DemoHistory &history = *m_histories.constFind(channelId);
    qint64 calls = 0;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < history.size(); ++i)
        calls += callsMe(history.at(i)) ? 1 : 0;
    return calls;
}

QJsonObject DemoAccount::me() const
{
    return m_me;
}

// Works on its own copy of the place, so the stored channel or conversation does not carry marks
// and each view takes the current ones from m_marks. A place with no history, or an empty one,
// comes back unchanged.
QJsonObject DemoAccount::withMarks(QJsonObject place) const
{
    const QString id = place.value(u"id").toString();
    const auto history = m_histories.constFind(id);
    if (history == m_histories.cend() || history->size() == 0)
        return place;
    const Mark mark = m_marks.value(id);
    place.insert(u"last_message_id", history->lastId());
    // The read id and the mention count are sent only when they say something; a read id of "0"
    // leaves the field out.
    if (mark.readId != u"0")
        place.insert(u"last_read_id", mark.readId);
    if (mark.mentions > 0)
        place.insert(u"mention_count", mark.mentions);
    return place;
}

// Built anew on each call, so changes to voice states and marks show in the next view. Channels go
// through withMarks(), while the roles and permissions are passed on as they are held.
QJsonObject DemoAccount::viewOf(const Server &server) const
{
    QJsonArray channels;
    for (const QJsonObject &channel : server.channels)
        channels.append(withMarks(channel));
    QJsonArray voiceStates;
    for (const QJsonObject &state : server.voiceStates)
        voiceStates.append(state);
    return QJsonObject{
        {"guild", server.guild},
        {"channels", channels},
        {"roles", server.roles},
        {"permissions", server.permissions},
        {"member_count", server.members.size()},
        {"voice_states", voiceStates},
    };
}

// The status falls back to online when the account has none. The two optional fields are copied
// only if the account has them, so they are absent rather than null.
QJsonObject DemoAccount::ownPresence() const
{
    QJsonObject presence{{"account_id", m_me.value(u"id")}, {"status", m_me.value(u"status").toString(QStringLiteral("online"))}};
    for (const char *key : {"custom_status", "activity"}) {
        if (m_me.contains(QLatin1String(key)))
            presence.insert(QLatin1String(key), m_me.value(QLatin1String(key)));
    }
    return presence;
}

QJsonObject DemoAccount::ready(const QString &sessionId) const
{
    QJsonArray guilds;
    for (const Server &server : m_servers)
        guilds.append(viewOf(server));
    // The account's own presence comes with the others', as the backend sends it: without it
    // the account would stand among the offline members of its own servers.
    QJsonArray presences{ownPresence()};
    // A person without a stored presence is offline and is left out of the list; setPresence()
    // keeps to the same rule by storing offline as an empty optional.
    for (const DemoPerson &someone : m_people) {
        if (someone.presence)
            presences.append(*someone.presence);
    }
    return QJsonObject{
        {"me", m_me},
        {"features", m_features},
        {"gif_key", dev_gifs::kKey},
        {"notifications", m_notifications},
        {"calls", m_calls},
        {"guilds", guilds},
        {"relationships", m_relationships},
        {"private_channels", conversations()},
        {"presences", presences},
        {"session_id", sessionId},
    };
}

QJsonArray DemoAccount::conversations() const
{
    QJsonArray conversations;
    for (const QJsonObject &conversation : m_conversations)
        conversations.append(withMarks(conversation));
    return conversations;
}

// Goes through viewOf(), so the answer has the same shape as a guild in ready(). An unknown guild
// gives nullopt.
std::optional<QJsonObject> DemoAccount::guildView(const QString &guildId) const
{
    for (const Server &server : m_servers) {
        if (server.guild.value(u"id").toString() == guildId)
            return viewOf(server);
    }
    return std::nullopt;
}

// Nullopt means that the guild is unknown, which keeps it apart from a guild whose member list is
// empty.
std::optional<QJsonArray> DemoAccount::members(const QString &guildId) const
{
    for (const Server &server : m_servers) {
        if (server.guild.value(u"id").toString() == guildId)
            return server.members;
    }
    return std::nullopt;
}

std::optional<QJsonArray> DemoAccount::messages(const QString &channelId,
                                                const HistoryQuery &query) const
{
    const auto history = m_histories.constFind(channelId);
    if (history == m_histories.cend())
        return std::nullopt;
    return history->page(query);
}

bool DemoAccount::takesMessages(const QString &channelId) const
{
    return m_histories.contains(channelId);
}

// The clock in milliseconds is multiplied by 1000, which leaves room for a thousand ids per
// millisecond, and the last id plus one wins when the clock stands still or goes back. If the last
// id is 5000 and the clock reads 5 ms, the result is 5001; at 6 ms it is 6000.
qint64 DemoAccount::nextId()
{
    // Ids grow with time, like the real ones, and never repeat.
    m_lastId = std::max(m_lastId + 1, QDateTime::currentMSecsSinceEpoch() * 1000);
    return m_lastId;
}

// Gives the message its id and time, appends it and returns the completed copy, which callers need
// for the id. The history is looked up with operator[], which makes an entry for an unknown
// channel, so takesMessages() is the check to do beforehand. Ids from nextId() only grow, so each
// message appended here has a higher id than those stored here before it, as the lowerBound()
// searches need.
QJsonObject DemoAccount::stored(QJsonObject message)
{
    const QString channelId = message.value(u"channel_id").toString();
    message.insert(u"id", QString::number(nextId()));
    message.insert(u"created_at", model::isoTime(QDateTime::currentDateTimeUtc()));
    m_histories[channelId].append(message);
    return message;
}

QJsonObject DemoAccount::post(const QString &channelId, const QString &content,
                              const std::optional<QString> &nonce,
                              const std::optional<QString> &replyTo,
                              const QJsonArray &attachments)
{
    QJsonObject message{
        {"channel_id", channelId},
        {"author_id", m_me[u"id"]},
        {"author_name", m_me[u"display_name"]},
        {"content", content},
    };
    // The nonce, the reply and the attachments are added only when given, so a plain message has
    // no empty fields. The nonce is stored with the message as well as returned.
    if (nonce)
        message.insert(u"nonce", *nonce);
    if (replyTo)
        message.insert(u"reply_to", *replyTo);
    if (!attachments.isEmpty())
        message.insert(u"attachments", attachments);
    // The mark set next needs the id, which exists only after stored() has assigned it. Replacing
    // the whole mark also clears the mention count.
    message = stored(message);
    // The account has read its own place up to its own message.
    m_marks[channelId] = {message.value(u"id").toString(), 0};
    return message;
}

// The edit time is taken here and handed to the history. A place without a history gives nullopt;
// otherwise the history's own answer is passed on.
std::optional<QJsonObject> DemoAccount::edit(const QString &channelId, const QString &messageId,
                                             const QString &content)
{
    const auto history = m_histories.find(channelId);
    if (history == m_histories.end())
        return std::nullopt;
    return history->edit(messageId, content, model::isoTime(QDateTime::currentDateTimeUtc()));
}

namespace {

// Counts the account's reaction in or out of a message's list; false when it changes nothing.
bool countReaction(QJsonObject &message, const QString &emoji, bool add)
{
    // This is a copy of the list. Changes to it reach the message only through the insert or
    // remove at the end, so the early returns leave the message untouched.
    QJsonArray reactions = message.value(u"reactions").toArray();
    qsizetype at = 0;
    while (at < reactions.size() && reactions[at][u"emoji"].toString() != emoji)
        ++at;
    // The search ran off the end, so nobody has used this emoji yet: there is nothing to take
    // away, and an added reaction starts a new entry with a count of 1.
    if (at == reactions.size()) {
        if (!add)
            return false;
        reactions.append(QJsonObject{{"emoji", emoji}, {"count", 1}, {"me", true}});
    } else {
        QJsonObject reaction = reactions[at].toObject();
        // The account's reaction is already in the state asked for, so a repeated add or remove
        // must not move the count again.
        if (reaction.value(u"me").toBool() == add)
            return false;
        // With a count of 3 that does not include the account, adding gives 4 and sets "me".
        // Taking back the only reaction brings 1 down to 0, and the entry is dropped.
        const qint64 count = reaction.value(u"count").toInteger() + (add ? 1 : -1);
        reaction.insert(u"count", count);
        reaction.insert(u"me", add);
        if (count <= 0)
            reactions.removeAt(at);
        else
            reactions[at] = reaction;
    }
    // The last reaction takes the whole field with it, so a message without reactions has no empty
    // array.
    if (reactions.isEmpty())
        message.remove(u"reactions");
    else
        message.insert(u"reactions", reactions);
    return true;
}

} // namespace

// There are three answers: nullopt when the place or the message is not found, false when the
// reaction was already as asked, and true when the count moved. The lambda sets the flag while
// change() runs, so the flag is read only afterwards.
std::optional<bool> DemoAccount::react(const QString &channelId, const QString &messageId,
                                       const QString &emoji, bool add)
{
    const auto history = m_histories.find(channelId);
    if (history == m_histories.end())
        return std::nullopt;
    bool changed = false;
    if (!history->change(messageId, [&](QJsonObject &held) { changed = countReaction(held, emoji, add); }))
        return std::nullopt;
    return changed;
}

// True means that the message was found, even if it was already pinned or unpinned. Unpinning
// removes the field instead of storing false.
bool DemoAccount::pin(const QString &channelId, const QString &messageId, bool pinned)
{
    const auto history = m_histories.find(channelId);
    if (history == m_histories.end())
        return false;
    return history->change(messageId, [pinned](QJsonObject &held) {
        if (pinned)
            held.insert(u"pinned", true);
        else
            held.remove(u"pinned");
    }).has_value();
}

void DemoAccount::markRead(const QString &channelId, const QString &messageId)
{
    // This check stands before m_marks[channelId], which would otherwise create a mark for a place
    // that does not exist.
    const auto history = m_histories.constFind(channelId);
    if (history == m_histories.cend())
        return;
    Mark &mark = m_marks[channelId];
    // The read mark only moves forward. An id that is older than the mark or equal to it changes
    // neither the mark nor the count.
    if (compareIds(messageId, mark.readId) <= 0)
        return;
    mark.readId = messageId;
    // The search gives the first message not below the id, and an exact match is stepped over
    // because it has been read. With ids 10, 20 and 30, reading 20 finds index 1 and moves to 2;
    // reading 25 finds index 2 at once. Either way only 30 is left to count.
    qsizetype from = history->lowerBound(messageId);
    if (from < history->size() && history->idAt(from) == messageId)
        ++from;
    // The mentions are counted afresh from the unread messages rather than lowered, so the number
    // fits the new mark whatever it was before.
    mark.mentions = callsFrom(channelId, from);
}

// Lists the channel and conversation ids where people may write. The history of each writable text
// channel is dereferenced unchecked, so each of them must have one; the order of the conditions
// keeps other kinds of channel out of that lookup.
QStringList DemoAccount::talkPlaces() const
{
    QStringList places;
    for (const Server &server : m_servers) {
        for (const QJsonObject &channel : server.channels) {
            const QString id = channel.value(u"id").toString();
            if (channel.value(u"kind").toString() == u"text"
                && channel.value(u"can_write").toBool(true)
                && m_histories.constFind(id)->spec().topic != demo::Topic::News)
                places.append(id);
        }
    }
    for (const QJsonObject &conversation : m_conversations) {
        // A conversation that names no state counts as open.
        if (conversation.value(u"state").toString(QStringLiteral("open")) == u"open")
            places.append(conversation.value(u"id").toString());
    }
    return places;
}

// Narrows talkPlaces() down: a conversation stays if its spec has unread messages, a server
// channel if its spec counts at least kBusy messages, so 699 is dropped and 700 stays. Both
// numbers come from the spec, so messages posted while the server runs do not change the choice.
QStringList DemoAccount::busiestPlaces() const
{
    QStringList places = talkPlaces();
    places.removeIf([&](const QString &id) {
        const DemoHistory &history = *m_histories.constFind(id);
        return isConversation(id) ? history.spec().unread == 0 : history.spec().count < kBusy;
    });
    return places;
}

// Picks one of the place's authors who is online now. The same hash and the same people online
// give the same author. The empty list is handled before the pick, which needs at least one entry
// to index.
std::optional<DemoAuthor> DemoAccount::talker(const QString &channelId, quint64 hash) const
{
    const auto history = m_histories.constFind(channelId);
    if (history == m_histories.cend())
        return std::nullopt;
    QList<DemoAuthor> online = history->place().authors;
    online.removeIf([&](const DemoAuthor &author) { return !isOnline(author.id); });
    if (online.isEmpty())
        return std::nullopt;
    return online[demo::pick(hash, int(online.size()))];
}

// Writes a line in another person's name and stores it as a real message. Each choice mixes the
// hash with a different number, so language, text and call are drawn separately yet repeat for the
// same hash. The channel must have a history, since the lookup is not checked.
QJsonObject DemoAccount::postAs(const DemoAuthor &author, const QString &channelId,
                                quint64 hash)
{
    const DemoHistory &history = *m_histories.constFind(channelId);
    const bool conversation = isConversation(channelId);
    // An author who speaks Russian uses it in Russian places and in conversations, and elsewhere
    // about one time in six.
    const bool russian = author.russian
                         && (history.spec().russian || conversation
                             || demo::pick(demo::mix(hash, 1), 6) == 0);
    // The context is a copy, so taking the author out of it affects this line only, not the place.
    demo::LineContext context = history.place().context;
    context.people.removeAll(author.id);
    context.atSecs = QDateTime::currentSecsSinceEpoch();
    // Lines posted in a news place are drawn from the chat topic instead.
    const demo::Topic topic =
        history.spec().topic == demo::Topic::News ? demo::Topic::Chat : history.spec().topic;
    demo::Line line = demo::line(topic, russian, demo::mix(hash, 2), context);
    // Now and then somebody calls the account, so that its marks and alerts can be watched.
    const QString myId = m_me[u"id"].toString();
    // The call has to be added before the message is built, because the content and the mentions
    // are copied from the line below. Conversations need no such call, as callsMe() counts their
    // messages anyway.
    if (!conversation && demo::pick(demo::mix(hash, 3), 5) == 0)
        demo::callOut(line, myId);
    QJsonObject message{
        {"channel_id", channelId},
        {"author_id", author.id},
        {"author_name", author.name},
        {"content", line.content},
    };
    if (!line.mentions.isEmpty())
        message.insert(u"mentions", QJsonArray::fromStringList(line.mentions));
    message = stored(message);
    // The count goes up by one without a recount, since the new message is last and the read mark
    // stays where it was.
    if (callsMe(message))
        ++m_marks[channelId].mentions;
    return message;
}

// Each voice channel gives a room, even when nobody is in it, unlike callRooms(), where a room
// exists only through its occupants. A channel without a limit gets 0.
QList<DemoAccount::VoiceRoom> DemoAccount::voiceRooms() const
{
    QList<VoiceRoom> rooms;
    for (const Server &server : m_servers) {
        for (const QJsonObject &channel : server.channels) {
            if (channel.value(u"kind").toString() != u"voice")
                continue;
            VoiceRoom room{server.guild.value(u"id").toString(),
                           channel.value(u"id").toString(),
                           channel.value(u"voice_limit").toInteger(),
                           {},
                           {}};
            for (const QJsonObject &state : server.voiceStates) {
                if (state.value(u"channel_id").toString() == room.channelId)
                    seat(room, state);
            }
            rooms.append(room);
        }
    }
    return rooms;
}

// Groups the flat list of call states by channel, in the order in which the channels first appear.
QList<DemoAccount::VoiceRoom> DemoAccount::callRooms() const
{
    QList<VoiceRoom> rooms;
    for (const QJsonValue value : m_calls) {
        const QJsonObject state = value.toObject();
        const QString channelId = state.value(u"channel_id").toString();
        auto room = std::find_if(rooms.begin(), rooms.end(),
                                 [&](const VoiceRoom &held) { return held.channelId == channelId; });
        // The insert may move the list's storage, so its returned iterator replaces the old one
        // before seat() uses it. The guild id "0" is the one that moveCall() writes for calls.
        if (room == rooms.end())
            room = rooms.insert(rooms.end(), VoiceRoom{QStringLiteral("0"), channelId, 0, {}, {}});
        seat(*room, state);
    }
    return rooms;
}

// Everyone seated is an occupant, but any one of the four mute and deaf flags keeps them off the
// list of speakers.
void DemoAccount::seat(VoiceRoom &room, const QJsonObject &state)
{
    const QString accountId = state.value(u"account_id").toString();
    room.occupants.append(accountId);
    const bool silent = state.value(u"self_mute").toBool() || state.value(u"self_deaf").toBool()
                        || state.value(u"mute").toBool() || state.value(u"deaf").toBool();
    if (!silent)
        room.speakers.append(accountId);
}

// Lists the guild's members who are online and not in voice, leaving out the account itself.
// isInVoice() looks at calls and at all servers, so somebody busy elsewhere is not offered. An
// unknown guild gives an empty list, the same as a guild with nobody free.
QStringList DemoAccount::freeForVoice(const QString &guildId) const
{
    const QString myId = m_me[u"id"].toString();
    for (const Server &server : m_servers) {
        if (server.guild.value(u"id").toString() != guildId)
            continue;
        QStringList free;
        for (const QJsonValue member : server.members) {
            const QString id = member[u"account_id"].toString();
            if (id != myId && !isInVoice(id) && isOnline(id))
                free.append(id);
        }
        return free;
    }
    return {};
}

// An empty channelId means leaving: the returned state then has a null channel and both flags
// false. On joining, about one person in four is muted and one in twelve deafened, as the hash
// decides. The state is returned even if no server has this guild id.
QJsonObject DemoAccount::moveVoice(const QString &guildId, const QString &accountId,
                                   const std::optional<QString> &channelId, quint64 hash)
{
    QJsonObject state{
        {"guild_id", guildId},
        {"account_id", accountId},
        {"channel_id", channelId ? QJsonValue(*channelId) : QJsonValue(QJsonValue::Null)},
        {"self_mute", channelId && demo::pick(hash, 4) == 0},
        {"self_deaf", channelId && demo::pick(demo::mix(hash, 1), 12) == 0},
    };
    for (Server &server : m_servers) {
        if (server.guild.value(u"id").toString() != guildId)
            continue;
        // The old state goes before the new one is added, so a person has at most one state per
        // server and a move does not leave them in two rooms. Other servers are not touched.
        server.voiceStates.removeIf(
            [&](const QJsonObject &held) { return held.value(u"account_id").toString() == accountId; });
        if (channelId)
            server.voiceStates.append(state);
    }
    return state;
}

// The counterpart of moveVoice() for calls in conversations: earlier states of the person are
// removed, and a new one is added only when a channel is given.
QJsonObject DemoAccount::moveCall(const QString &accountId, const std::optional<QString> &channelId)
{
    const QJsonObject state{
        {"guild_id", "0"},
        {"account_id", accountId},
        {"channel_id", channelId ? QJsonValue(*channelId) : QJsonValue(QJsonValue::Null)},
        {"self_mute", false},
        {"self_deaf", false},
    };
    // Going backwards keeps the indexes still to be visited valid when an entry is removed.
    for (qsizetype i = m_calls.size() - 1; i >= 0; --i) {
        if (m_calls[i][u"account_id"].toString() == accountId)
            m_calls.removeAt(i);
    }
    if (channelId)
        m_calls.append(state);
    return state;
}

// Looks through the calls as well as the voice states of every server, so either one makes a
// person busy.
bool DemoAccount::isInVoice(const QString &accountId) const
{
    const auto theirs = [&](const QJsonValue &state) {
        return state[u"account_id"].toString() == accountId;
    };
    return std::any_of(m_calls.begin(), m_calls.end(), theirs)
           || std::any_of(m_servers.begin(), m_servers.end(), [&](const Server &server) {
                  return std::any_of(server.voiceStates.begin(), server.voiceStates.end(), theirs);
              });
}

// Offline is stored as no presence at all, which is what isOnline() and ready() test for. An
// account that is not in m_personIndex changes nothing, but the presence is still returned.
QJsonObject DemoAccount::setPresence(const QJsonObject &presence)
{
    const auto index = m_personIndex.constFind(presence.value(u"account_id").toString());
    if (index != m_personIndex.cend()) {
        m_people[*index].presence = presence.value(u"status").toString() == u"offline"
                                        ? std::nullopt
                                        : std::optional(presence);
    }
    return presence;
}

// Nullopt covers both an unknown person and a known one who is offline; person() tells them apart.
std::optional<QJsonObject> DemoAccount::presenceOf(const QString &accountId) const
{
    const DemoPerson *someone = person(accountId);
    return someone ? someone->presence : std::nullopt;
}

// m_personIndex holds positions in m_people, so reordering that list or removing from it would
// break the lookup. The pointer leads into the list and should not be kept across changes to it.
const DemoPerson *DemoAccount::person(const QString &accountId) const
{
    const auto index = m_personIndex.constFind(accountId);
    return index == m_personIndex.cend() ? nullptr : &m_people[*index];
}

bool DemoAccount::isOnline(const QString &accountId) const
{
    const DemoPerson *someone = person(accountId);
    return someone && someone->presence;
}

} // namespace tarvolin
