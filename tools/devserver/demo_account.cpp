// Building the demo account from its seed.
#include "demo_account.h"

#include "api/models/model_reading.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>

namespace tarvolin {

namespace {

// Ids from 1001 up mark the drawn crowd. addServer tells the crowd from the hand-picked people by
// this number alone, so a person written out in the seed needs a lower id to be matched against a
// server's list of people.
constexpr qint64 kFirstCrowdId = 1001;
// How many people a line may mention: the regulars of the place.
constexpr qsizetype kMentionable = 40;

// Throws on a file that does not open and on JSON whose top level is not an object, so the
// constructor never builds an account from an empty seed.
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

// A value that is no array gives an empty list. addServer relies on this when "people" holds the
// word "all" in place of a list of ids.
QStringList texts(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue item : value.toArray())
        result.append(item.toString());
    return result;
}

// The seed counts play and stream times back from now; the wire carries the instants.
void relativeTimes(QJsonObject &presence, const QDateTime &now)
{
    if (presence.contains(u"minutes_playing")) {
        // take() removes the relative key as it reads it, so only the instant is served: 90
        // minutes become the anchor less 5400 seconds.
        const qint64 minutes = presence.take(u"minutes_playing").toInteger();
        presence.insert(u"activity_since", model::isoTime(now.addSecs(-60 * minutes)));
    }
    // This is a copy of the nested object, so the changed stream has to be inserted again. A
    // presence without a stream gives an empty object here and stays without one.
    QJsonObject stream = presence.value(u"stream").toObject();
    if (stream.contains(u"minutes_live")) {
        const qint64 minutes = stream.take(u"minutes_live").toInteger();
        stream.insert(u"started_at", model::isoTime(now.addSecs(-60 * minutes)));
        presence.insert(u"stream", stream);
    }
}

// Text that is not a number gives 0, so ids used as hash input have to be numeric to draw
// differently from each other.
quint64 numberOf(const QString &id)
{
    return id.toULongLong();
}

} // namespace

// The order of the steps matters: people are complete and indexed before servers, conversations
// and relationships refer to them, and every server is added before fillVoice seats anyone. A
// reference to an unknown person in a conversation or relationship throws and ends the
// construction.
DemoAccount::DemoAccount(const QDateTime &anchor) : m_anchor(anchor.toUTC())
{
    const QJsonObject data = seed();
    const qint64 nowSecs = m_anchor.toSecsSinceEpoch();
    m_me = data.value(u"me").toObject();
    m_features = data.value(u"features").toArray();
    // The highest number whose thousands are the anchor's milliseconds: an anchor at 1700000000000
    // ms gives 1700000000000999. The ids given while the server runs count on from m_lastId.
    m_lastId = m_anchor.toMSecsSinceEpoch() * 1000 + 999;

    for (const QJsonValue value : data.value(u"people").toArray()) {
        const QJsonObject person = value.toObject();
        const QString id = person.value(u"id").toString();
        std::optional<QJsonObject> presence;
        if (person.contains(u"presence")) {
            presence = person.value(u"presence").toObject();
            presence->insert(u"account_id", id);
            relativeTimes(*presence, m_anchor);
        }
        m_people.append(DemoPerson{
            .id = id,
            .username = person.value(u"username").toString(),
            .displayName = person.value(u"display_name").toString(),
            .russian = person.value(u"russian").toBool(),
            .presence = presence,
        });
    }
    // The crowd goes behind the hand-picked people, and the index then stores positions in the
    // list. Reordering or removing people later would leave m_personIndex pointing at the wrong
    // ones.
    m_people.append(demoCrowd(data.value(u"crowd").toInt(), kFirstCrowdId, nowSecs));
    for (qsizetype i = 0; i < m_people.size(); ++i)
        m_personIndex.insert(m_people[i].id, i);

    // Set before the rooms are filled, because freeForVoice leaves out people who are in a call.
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
        // A mute given in hours is counted forward from the anchor, so 8 hours become 28800
        // seconds after it. Settings without the key are kept as the seed has them.
        if (setting.contains(u"muted_hours")) {
            const qint64 hours = setting.take(u"muted_hours").toInteger();
            setting.insert(u"muted_until", model::isoTime(m_anchor.addSecs(hours * 3600)));
        }
        m_notifications.append(setting);
    }
    addMutedChannels();
}

void DemoAccount::addMutedChannels()
{
    const QDateTime forever(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    const struct
    {
        const char *channelId;
        const char *level;
        std::optional<QDateTime> until;
    } muted[] = {
        {"2025", "all", m_anchor.addSecs(24 * 3600)},   // trading, for a day
        {"2082", "mentions", forever},                  // an archived season
        {"2074", "all", forever},                       // a voice room is never hidden
    };
    for (const auto &one : muted) {
        QJsonObject setting{{"target_id", one.channelId}, {"level", one.level}};
        // The key is written in either case: an entry without an end would carry null instead of
        // lacking "muted_until".
        setting.insert(u"muted_until", one.until ? QJsonValue(model::isoTime(*one.until)) : QJsonValue());
        m_notifications.append(setting);
    }
}

// Serves both the constructor and createGuild. Missing keys read as empty, so a seed without
// "members" makes a server with the account as its one member.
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
    // These point into m_people, so that list must not change while the server is built. They are
    // dropped at the end of the call; what the histories need is copied into authors.
    QList<const DemoPerson *> members;
    for (qsizetype i = 0; i < m_people.size(); ++i) {
        const DemoPerson &candidate = m_people[i];
        const bool inCrowd = candidate.id.toLongLong() >= kFirstCrowdId;
        // The Russian-only rule narrows the crowd but not the hand-picked people. The draw mixes
        // the server's hash with the position in m_people, so it repeats from run to run, differs
        // between servers, and changes when people are reordered.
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
    // An entry in "roles_of", even an empty one, replaces the draw completely. Otherwise each role
    // is drawn by itself with its own id mixed in, so one person can get several roles or none.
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
        // Remembered for the private channels below, which choose their writers by role. Members
        // must therefore be made before the channels are gone through.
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
    // The account comes first and is not in m_people, so its member is put together by hand. It is
    // not added to authors either; the histories get it separately as `me`.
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

    // Gathered in a pass of its own before any history is made, so that a line can mention a
    // channel standing later in the list.
    QStringList openChannels;
    for (const QJsonValue channel : seed.value(u"channels").toArray()) {
        if (channel[u"kind"].toString() == u"text" && !channel[u"private"].toBool())
            openChannels.append(channel[u"id"].toString());
    }
    QStringList mentionable;
    // Authors keep the order of m_people, so the hand-picked members come before the crowd here.
    // With 12 authors all 12 can be mentioned, with 300 the first 40.
    for (qsizetype i = 0; i < std::min(authors.size(), kMentionable); ++i)
        mentionable.append(authors[i].id);

    const DemoAuthor me{m_me[u"id"].toString(), m_me[u"display_name"].toString(), false};
    for (const QJsonValue value : seed.value(u"channels").toArray()) {
        QJsonObject channel = value.toObject();
        // Taken out of the copy so that the channel is stored, and later served, without the
        // settings of its history.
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
            // One matching role is enough to stay. With an empty "see" list none_of is true for
            // everybody, which leaves the channel without writers.
            writers.removeIf([&](const DemoAuthor &author) {
                return std::none_of(see.begin(), see.end(), [&](const QString &role) {
                    return roleIds.value(author.id).contains(role);
                });
            });
        }
        addHistory(channelId,
                   {.channelId = channelId, .guildId = guildId, .authors = writers, .me = me,
                    .context = {.people = mentionable, .channels = openChannels}},
                   history);
    }

    for (const QJsonValue state : seed.value(u"voice_states").toArray())
        server.voiceStates.append(state.toObject());
    // Only now can methods that search m_servers find the server; until here it is a local value.
    m_servers.append(server);
}

void DemoAccount::fillVoice(const QString &guildId, const QJsonObject &fill)
{
    // Rooms said to be busier get online members who are in no room yet.
    const quint64 guildHash = demo::mix(numberOf(guildId));
    qsizetype next = 0;
    for (auto room = fill.begin(); room != fill.end(); ++room) {
        for (int seat = 0; seat < room.value().toInt(); ++seat) {
            // Asked again for every seat, since moveVoice has just taken someone out of the free
            // list. The counter runs on across rooms and steps by 7: with 20 people free at first,
            // the picks are index 0 of 20, 7 of 19, 14 of 18 and 4 of 17.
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
    // The seed lists plain ids; they are replaced under the same key by full members. The account
    // becomes a member but not one of the others, because the history takes it as `me`.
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
    // An empty server id marks a conversation, and guildOf turns it into none.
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
    // Counted before the insertion, so the first history gets 1. The number follows the order of
    // adding, which makes the order of channels in the seed part of the outcome.
    place.serial = int(m_histories.size()) + 1;
    // Only Russian speakers write in a Russian place, unless that would leave nobody; then all the
    // authors stay.
    if (spec.russian) {
        QList<DemoAuthor> speakers = place.authors;
        speakers.removeIf([](const DemoAuthor &author) { return !author.russian; });
        if (!speakers.isEmpty())
            place.authors = speakers;
    }
    // The history must be stored before its mentions are counted, as callsFrom gets only the
    // channel id. Of 200 messages with 5 unread, it counts from index 195. The reference holds
    // only until the next insertion into m_histories.
    const DemoHistory &history = *m_histories.insert(
        channelId, DemoHistory(std::move(place), spec, m_anchor.toMSecsSinceEpoch()));
    m_marks.insert(channelId, {.readId = history.readMark(),
                               .mentions = callsFrom(channelId, history.size() - spec.unread)});
}

} // namespace tarvolin
