#include "demo_account.h"

#include "api/models/model_reading.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr qint64 kFirstCrowdId = 1001;
// How many people a line may mention: the regulars of the place.
constexpr qsizetype kMentionable = 40;
// A place with at least this many drawn messages is among the busiest.
constexpr int kBusy = 700;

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

QStringList texts(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue item : value.toArray())
        result.append(item.toString());
    return result;
}

quint64 numberOf(const QString &id)
{
    return id.toULongLong();
}

bool callsMe(const QJsonObject &message, const QString &myId, bool conversation)
{
    if (message.value(u"author_id").toString() == myId)
        return false;
    return conversation || message.value(u"mentions_everyone").toBool()
           || texts(message.value(u"mentions")).contains(myId);
}

} // namespace

DemoAccount::DemoAccount(const QDateTime &anchor) : m_anchor(anchor.toUTC())
{
    const QJsonObject data = seed();
    const qint64 nowSecs = m_anchor.toSecsSinceEpoch();
    m_me = data.value(u"me").toObject();
    m_features = data.value(u"features").toArray();
    m_lastId = m_anchor.toMSecsSinceEpoch() * 1000 + 999;

    for (const QJsonValue value : data.value(u"people").toArray()) {
        const QJsonObject person = value.toObject();
        const QString id = person.value(u"id").toString();
        std::optional<QJsonObject> presence;
        if (person.contains(u"presence")) {
            presence = person.value(u"presence").toObject();
            presence->insert(u"account_id", id);
        }
        m_people.append(DemoPerson{
            .id = id,
            .username = person.value(u"username").toString(),
            .displayName = person.value(u"display_name").toString(),
            .russian = person.value(u"russian").toBool(),
            .presence = presence,
        });
    }
    m_people.append(demoCrowd(data.value(u"crowd").toInt(), kFirstCrowdId, nowSecs));
    for (qsizetype i = 0; i < m_people.size(); ++i)
        m_personIndex.insert(m_people[i].id, i);

    m_calls = data.value(u"calls").toArray();
    const QJsonArray servers = data.value(u"guilds").toArray();
    for (const QJsonValue server : servers)
        addServer(server.toObject());
    // Once everyone's rooms are known, so that nobody sits in two.
    for (const QJsonValue server : servers)
        fillVoice(server[u"guild"][u"id"].toString(), server[u"voice_fill"].toObject());
    for (const QJsonValue conversation : data.value(u"conversations").toArray())
        addConversation(conversation.toObject());

    for (const QJsonValue value : data.value(u"relationships").toArray()) {
        const DemoPerson *other = person(value[u"account_id"].toString());
        if (!other)
            throw std::runtime_error("a relationship names nobody of the demo account");
        QJsonObject relationship = other->member();
        relationship.insert(u"kind", value[u"kind"]);
        m_relationships.append(relationship);
    }
    for (const QJsonValue value : data.value(u"notifications").toArray()) {
        QJsonObject setting = value.toObject();
        if (setting.contains(u"muted_hours")) {
            const qint64 hours = setting.take(u"muted_hours").toInteger();
            setting.insert(u"muted_until", model::isoTime(m_anchor.addSecs(hours * 3600)));
        }
        m_notifications.append(setting);
    }
}

void DemoAccount::addServer(const QJsonObject &seed)
{
    Server server;
    server.guild = seed.value(u"guild").toObject();
    server.roles = seed.value(u"roles").toArray();
    server.permissions = seed.value(u"permissions").toArray();
    const QString guildId = server.guild.value(u"id").toString();
    const quint64 guildHash = demo::mix(numberOf(guildId));

    // Who belongs: the account, the hand-picked people, then a share of the crowd.
    const QJsonObject membership = seed.value(u"members").toObject();
    const bool everyonePicked = membership.value(u"people").toString() == u"all";
    const QStringList picked = texts(membership.value(u"people"));
    const int crowdShare = membership.value(u"crowd").toInt();
    const bool russianOnly = membership.value(u"russian_only").toBool();
    QList<const DemoPerson *> members;
    for (qsizetype i = 0; i < m_people.size(); ++i) {
        const DemoPerson &candidate = m_people[i];
        const bool inCrowd = candidate.id.toLongLong() >= kFirstCrowdId;
        const bool joins = inCrowd ? (!russianOnly || candidate.russian)
                                         && demo::pick(demo::mix(guildHash, quint64(i)), 100)
                                                < crowdShare
                                   : everyonePicked || picked.contains(candidate.id);
        if (joins)
            members.append(&candidate);
    }

    const QJsonObject rolesOf = seed.value(u"roles_of").toObject();
    const QJsonObject roleShares = seed.value(u"role_shares").toObject();
    const QString russianRole = seed.value(u"russian_role").toString();
    const QJsonObject nicks = seed.value(u"nicks").toObject();
    QHash<QString, QStringList> roleIds;
    const auto rolesFor = [&](const QString &id, bool russian) {
        QStringList roles = texts(rolesOf.value(id));
        if (!rolesOf.contains(id)) {
            for (auto share = roleShares.begin(); share != roleShares.end(); ++share) {
                if (demo::pick(demo::mix(guildHash ^ numberOf(share.key()), numberOf(id)), 100)
                    < share.value().toInt())
                    roles.append(share.key());
            }
            if (russian && !russianRole.isEmpty())
                roles.append(russianRole);
        }
        roleIds.insert(id, roles);
        return roles;
    };
    const auto memberOf = [&](QJsonObject member, bool russian) {
        const QString id = member.value(u"account_id").toString();
        member.insert(u"role_ids", QJsonArray::fromStringList(rolesFor(id, russian)));
        if (nicks.contains(id))
            member.insert(u"nick", nicks.value(id));
        return member;
    };
    server.members.append(memberOf(QJsonObject{{"account_id", m_me[u"id"]},
                                               {"username", m_me[u"username"]},
                                               {"display_name", m_me[u"display_name"]}},
                                   false));
    QList<DemoAuthor> authors;
    for (const DemoPerson *member : std::as_const(members)) {
        server.members.append(memberOf(member->member(), member->russian));
        authors.append({member->id, nicks.value(member->id).toString(member->displayName),
                        member->russian});
    }

    QStringList openChannels;
    for (const QJsonValue channel : seed.value(u"channels").toArray()) {
        if (channel[u"kind"].toString() == u"text" && !channel[u"private"].toBool())
            openChannels.append(channel[u"id"].toString());
    }
    QStringList mentionable;
    for (qsizetype i = 0; i < std::min(authors.size(), kMentionable); ++i)
        mentionable.append(authors[i].id);

    const DemoAuthor me{m_me[u"id"].toString(), m_me[u"display_name"].toString(), false};
    for (const QJsonValue value : seed.value(u"channels").toArray()) {
        QJsonObject channel = value.toObject();
        const QJsonObject history = channel.take(u"history").toObject();
        const QString channelId = channel.value(u"id").toString();
        m_guildOfChannel.insert(channelId, guildId);
        server.channels.append(channel);
        if (channel.value(u"kind").toString() == u"category")
            continue;
        // A private channel is written in by those who see it.
        QList<DemoAuthor> writers = authors;
        if (channel.value(u"private").toBool()) {
            const QStringList see = texts(channel.value(u"see"));
            writers.removeIf([&](const DemoAuthor &author) {
                return std::none_of(see.begin(), see.end(), [&](const QString &role) {
                    return roleIds.value(author.id).contains(role);
                });
            });
        }
        addHistory(channelId,
                   {.channelId = channelId, .authors = writers, .me = me,
                    .context = {.people = mentionable, .channels = openChannels}},
                   history);
    }

    for (const QJsonValue state : seed.value(u"voice_states").toArray())
        server.voiceStates.append(state.toObject());
    m_servers.append(server);
}

void DemoAccount::fillVoice(const QString &guildId, const QJsonObject &fill)
{
    // Rooms said to be busier get online members who are in no room yet.
    const quint64 guildHash = demo::mix(numberOf(guildId));
    qsizetype next = 0;
    for (auto room = fill.begin(); room != fill.end(); ++room) {
        for (int seat = 0; seat < room.value().toInt(); ++seat) {
            const QStringList free = freeForVoice(guildId);
            if (free.isEmpty())
                break;
            const QString &who = free[(next++ * 7) % free.size()];
            moveVoice(guildId, who, room.key(), demo::mix(guildHash, numberOf(who)));
        }
    }
}

void DemoAccount::addConversation(const QJsonObject &seed)
{
    QJsonObject conversation = seed;
    const QJsonObject history = conversation.take(u"history").toObject();
    const QString channelId = conversation.value(u"id").toString();
    const QString myId = m_me[u"id"].toString();
    QJsonArray members;
    QList<DemoAuthor> others;
    QStringList otherIds;
    for (const QString &id : texts(conversation.value(u"members"))) {
        if (id == myId) {
            members.append(QJsonObject{{"account_id", myId},
                                       {"username", m_me[u"username"]},
                                       {"display_name", m_me[u"display_name"]}});
            continue;
        }
        const DemoPerson *other = person(id);
        if (!other)
            throw std::runtime_error("a conversation names nobody of the demo account");
        members.append(other->member());
        others.append({other->id, other->displayName, other->russian});
        otherIds.append(other->id);
    }
    conversation.insert(u"members", members);
    m_guildOfChannel.insert(channelId, QString());
    m_conversations.append(conversation);
    addHistory(channelId,
               {.channelId = channelId, .authors = others,
                .me = {myId, m_me[u"display_name"].toString(), false},
                .context = {.people = otherIds + QStringList{myId}, .channels = {}}},
               history);
}

void DemoAccount::addHistory(const QString &channelId, DemoHistory::Place place,
                             const QJsonObject &seed)
{
    HistorySpec spec = HistorySpec::fromJson(seed);
    place.serial = int(m_histories.size()) + 1;
    if (spec.russian) {
        QList<DemoAuthor> speakers = place.authors;
        speakers.removeIf([](const DemoAuthor &author) { return !author.russian; });
        if (!speakers.isEmpty())
            place.authors = speakers;
    }
    const DemoHistory history(std::move(place), spec, m_anchor.toMSecsSinceEpoch());
    Mark mark{.readId = history.readMark(), .mentions = 0};
    const bool conversation = m_guildOfChannel.value(channelId).isEmpty();
    const QString myId = m_me[u"id"].toString();
    for (qsizetype i = history.size() - spec.unread; i < history.size(); ++i)
        mark.mentions += callsMe(history.at(i), myId, conversation) ? 1 : 0;
    m_histories.insert(channelId, history);
    m_marks.insert(channelId, mark);
}

QJsonObject DemoAccount::me() const
{
    return m_me;
}

QJsonObject DemoAccount::withMarks(QJsonObject place) const
{
    const QString id = place.value(u"id").toString();
    const auto history = m_histories.constFind(id);
    if (history == m_histories.cend() || history->size() == 0)
        return place;
    const Mark mark = m_marks.value(id);
    place.insert(u"last_message_id", history->lastId());
    if (mark.readId != u"0")
        place.insert(u"last_read_id", mark.readId);
    if (mark.mentions > 0)
        place.insert(u"mention_count", mark.mentions);
    return place;
}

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

QJsonObject DemoAccount::ready(const QString &sessionId) const
{
    QJsonArray guilds;
    for (const Server &server : m_servers)
        guilds.append(viewOf(server));
    QJsonArray presences;
    for (const DemoPerson &someone : m_people) {
        if (someone.presence)
            presences.append(*someone.presence);
    }
    return QJsonObject{
        {"me", m_me},
        {"features", m_features},
        {"gif_key", ""},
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

std::optional<QJsonObject> DemoAccount::guildView(const QString &guildId) const
{
    for (const Server &server : m_servers) {
        if (server.guild.value(u"id").toString() == guildId)
            return viewOf(server);
    }
    return std::nullopt;
}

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

qint64 DemoAccount::nextId()
{
    // Ids grow with time, like the real ones, and never repeat.
    m_lastId = std::max(m_lastId + 1, QDateTime::currentMSecsSinceEpoch() * 1000);
    return m_lastId;
}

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
                              const std::optional<QString> &replyTo)
{
    QJsonObject message{
        {"channel_id", channelId},
        {"author_id", m_me[u"id"]},
        {"author_name", m_me[u"display_name"]},
        {"content", content},
    };
    if (nonce)
        message.insert(u"nonce", *nonce);
    if (replyTo)
        message.insert(u"reply_to", *replyTo);
    message = stored(message);
    // The account has read its own place up to its own message.
    m_marks[channelId] = {message.value(u"id").toString(), 0};
    return message;
}

void DemoAccount::markRead(const QString &channelId, const QString &messageId)
{
    const auto history = m_histories.constFind(channelId);
    if (history == m_histories.cend())
        return;
    Mark &mark = m_marks[channelId];
    if (compareIds(messageId, mark.readId) <= 0)
        return;
    mark.readId = messageId;
    mark.mentions = 0;
    const bool conversation = m_guildOfChannel.value(channelId).isEmpty();
    const QString myId = m_me[u"id"].toString();
    qsizetype from = history->lowerBound(messageId);
    if (from < history->size() && history->idAt(from) == messageId)
        ++from;
    for (qsizetype i = from; i < history->size(); ++i)
        mark.mentions += callsMe(history->at(i), myId, conversation) ? 1 : 0;
}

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
        if (conversation.value(u"state").toString(QStringLiteral("open")) == u"open")
            places.append(conversation.value(u"id").toString());
    }
    return places;
}

QStringList DemoAccount::busiestPlaces() const
{
    QStringList places = talkPlaces();
    places.removeIf([&](const QString &id) {
        const DemoHistory &history = *m_histories.constFind(id);
        const bool conversation = m_guildOfChannel.value(id).isEmpty();
        return conversation ? history.spec().unread == 0 : history.spec().count < kBusy;
    });
    return places;
}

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

QJsonObject DemoAccount::postAs(const DemoAuthor &author, const QString &channelId,
                                quint64 hash)
{
    const DemoHistory &history = m_histories[channelId];
    const bool conversation = m_guildOfChannel.value(channelId).isEmpty();
    const bool russian = author.russian
                         && (history.spec().russian || conversation
                             || demo::pick(demo::mix(hash, 1), 6) == 0);
    demo::LineContext context = history.place().context;
    context.people.removeAll(author.id);
    context.atSecs = QDateTime::currentSecsSinceEpoch();
    const demo::Topic topic =
        history.spec().topic == demo::Topic::News ? demo::Topic::Chat : history.spec().topic;
    demo::Line line = demo::line(topic, russian, demo::mix(hash, 2), context);
    // Now and then somebody calls the account, so that its marks and alerts can be watched.
    const QString myId = m_me[u"id"].toString();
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
    if (callsMe(message, myId, conversation))
        ++m_marks[channelId].mentions;
    return message;
}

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
                           {}};
            for (const QJsonObject &state : server.voiceStates) {
                if (state.value(u"channel_id").toString() == room.channelId)
                    room.occupants.append(state.value(u"account_id").toString());
            }
            rooms.append(room);
        }
    }
    return rooms;
}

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
        server.voiceStates.removeIf(
            [&](const QJsonObject &held) { return held.value(u"account_id").toString() == accountId; });
        if (channelId)
            server.voiceStates.append(state);
    }
    return state;
}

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

std::optional<QJsonObject> DemoAccount::presenceOf(const QString &accountId) const
{
    const DemoPerson *someone = person(accountId);
    return someone ? someone->presence : std::nullopt;
}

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
