/*
 * Plays the other members of the demo account, one step at a time. Each step first posts the
 * messages that have come due, then lets one thing happen, typing, a voice move or a change of
 * status, and last looks after the call to the account. What happens is drawn from the seed and
 * the step counter through mix and pick, so a run can be repeated. The changes of voice, calls,
 * presence and messages are made in the shared DemoAccount, and the gateway events are built from
 * what it returns.
 */
#include "dev_lively.h"

#include "api/models/model_reading.h"
#include "state/store/conversations.h"
#include "state/store/people.h"

#include <QDateTime>

namespace tarvolin {

using demo::mix;
using demo::pick;

// The account is held by reference and changed by the steps, so it has to outlive this object.
DevLively::DevLively(DemoAccount &account, quint64 seed, InCall inCall)
    : m_account(account), m_seed(seed), m_inCall(std::move(inCall))
{
}

int DevLively::nextGapMs() const
{
    // From 1500 up to 5999 ms. It depends on the step counter, so asking twice between two steps
    // gives the same gap. The changed seed keeps the gap's hash apart from the one step uses.
    return 1500 + pick(mix(m_seed ^ 0x9a9, quint64(m_step)), 4500);
}

QList<DevEvent> DevLively::step()
{
    ++m_step;
    const quint64 hash = mix(m_seed, quint64(m_step));
    QList<DevEvent> events;
    // Those who were typing send what they typed.
    for (qsizetype i = 0; i < m_typers.size();) {
        const Typer &typer = m_typers[i];
        // Typers are looked at before a new one is added, and postsAt is at least one step ahead,
        // so a message never comes in the same step as its typing event.
        if (typer.postsAt > m_step) {
            ++i;
            continue;
        }
        events.append({QStringLiteral("MESSAGE_CREATE"),
                       m_account.postAs(typer.author, typer.channelId, mix(hash, quint64(i)))});
        // The index stays where it is, because the next typer has just moved into this place.
        m_typers.removeAt(i);
    }
    // Out of 100 rolls, 40 start typing, 17 join a voice room, 15 leave one and 28 go straight to
    // a change of status. The first three fall back to a status change when they find nobody or
    // nowhere suitable.
    const int roll = pick(hash, 100);
    QList<DevEvent> happening = roll < 40   ? startTyping(mix(hash, 1))
                                : roll < 57 ? joinVoice(mix(hash, 2))
                                : roll < 72 ? leaveVoice(mix(hash, 3))
                                            : QList<DevEvent>();
    // Somebody can always change their status.
    if (happening.isEmpty())
        happening = changePresence(mix(hash, 4));
    events.append(happening);
    events.append(callNowAndThen(mix(hash, 5)));
    return events;
}

// Calls start on multiples of twelve steps. One that starts at step 12 and is not answered ends at
// step 17, as 17 % 12 is 5. An answered one may run past step 24, and the next then waits for a
// later multiple.
QList<DevEvent> DevLively::callNowAndThen(quint64 hash)
{
    constexpr qint64 kEvery = 12;    // steps from one call to the next
    constexpr qint64 kRinging = 5;   // steps a caller waits before hanging up
    const auto state = [this](const QString &accountId, const std::optional<QString> &channelId) {
        return DevEvent{QStringLiteral("VOICE_STATE_UPDATE"), m_account.moveCall(accountId, channelId)};
    };
    if (m_caller) {
        const bool talking = m_inCall && m_inCall(m_caller->second);
        // Stays set once the account has been seen in the call, so that its absence afterwards
        // means it has left and not that the phone is still ringing.
        m_answered = m_answered || talking;
        if (m_answered ? !talking : m_step % kEvery == kRinging) {
            // Copied out, because the reset destroys the pair it is read from.
            const QString caller = m_caller->first;
            m_caller.reset();
            m_answered = false;
            return {state(caller, std::nullopt)};
        }
    }
    if (m_caller || m_step % kEvery != 0)
        return {};
    const QString me = m_account.me().value(u"id").toString();
    QList<std::pair<QString, QString>> directs;   // the other person, the conversation
    for (const QJsonValue &conversation : m_account.conversations()) {
        if (conversation[u"kind"].toString() != u"direct")
            continue;
        for (const QJsonValue &member : conversation[u"members"].toArray()) {
            const QString id = member[u"account_id"].toString();
            // Someone sitting in a voice room is passed over, so nobody calls from two places at
            // once.
            if (id != me && !m_account.isInVoice(id))
                directs.append({id, conversation[u"id"].toString()});
        }
    }
    if (directs.isEmpty())
        return {};
    m_caller = directs[pick(hash, int(directs.size()))];
    return {state(m_caller->first, m_caller->second)};
}

QList<DevEvent> DevLively::startTyping(quint64 hash)
{
    // Half the talk is in the busiest places, where it is most likely to be watched.
    const bool busy = pick(mix(hash, 4), 2) == 0;
    const QStringList places = busy ? m_account.busiestPlaces() : m_account.talkPlaces();
    if (places.isEmpty())
        return {};
    const QString &channelId = places[pick(hash, int(places.size()))];
    const auto author = m_account.talker(channelId, mix(hash, 1));
    if (!author)
        return {};
    // One in ten thinks better of it and sends nothing.
    if (pick(mix(hash, 2), 10) != 0)
        m_typers.append({channelId, *author, m_step + 1 + pick(mix(hash, 3), 2)});
    // The typing event goes out even when no message will follow. Otherwise the message comes one
    // or two steps later: typing at step 7 posts at step 8 or 9.
    return {{QStringLiteral("TYPING_START"),
             QJsonObject{{"channel_id", channelId}, {"account_id", author->id}}}};
}

QList<DevEvent> DevLively::joinVoice(quint64 hash)
{
    QList<DemoAccount::VoiceRoom> rooms = m_account.voiceRooms();
    // Full rooms are dropped before the choice. A limit of zero means the room has none.
    rooms.removeIf([](const DemoAccount::VoiceRoom &room) {
        return room.limit > 0 && room.occupants.size() >= room.limit;
    });
    if (rooms.isEmpty())
        return {};
    const DemoAccount::VoiceRoom &room = rooms[pick(hash, int(rooms.size()))];
    const QStringList free = m_account.freeForVoice(room.guildId);
    if (free.isEmpty())
        return {};
    const QString &who = free[pick(mix(hash, 1), int(free.size()))];
    return {{QStringLiteral("VOICE_STATE_UPDATE"),
             m_account.moveVoice(room.guildId, who, room.channelId, mix(hash, 2))}};
}

QList<DevEvent> DevLively::leaveVoice(quint64 hash)
{
    // One entry per person, not per room, so everyone seated is equally likely to leave.
    QList<std::pair<QString, QString>> seated;   // server id, account id
    for (const DemoAccount::VoiceRoom &room : m_account.voiceRooms()) {
        for (const QString &who : room.occupants)
            seated.append({room.guildId, who});
    }
    if (seated.isEmpty())
        return {};
    const auto &[guildId, who] = seated[pick(hash, int(seated.size()))];
    return {{QStringLiteral("VOICE_STATE_UPDATE"),
             m_account.moveVoice(guildId, who, std::nullopt, mix(hash, 1))}};
}

QList<DevEvent> DevLively::changePresence(quint64 hash)
{
    const QList<DemoPerson> &people = m_account.people();
    if (people.isEmpty())
        return {};
    const DemoPerson &someone = people[pick(hash, int(people.size()))];
    const auto held = m_account.presenceOf(someone.id);
    // Someone without a presence counts as offline and starts from an object with only their id.
    QJsonObject presence = held.value_or(QJsonObject{{"account_id", someone.id}});
    const QString status = held ? presence.value(u"status").toString() : QStringLiteral("offline");
    const int roll = pick(mix(hash, 1), 100);
    QString next = status;
    if (status == u"offline") {
        next = QStringLiteral("online");
    } else if (status == u"online") {
        // Someone in a voice room stays online.
        next = roll < 30 ? QStringLiteral("idle")
               : roll < 45 ? QStringLiteral("busy")
               : roll < 65 && !m_account.isInVoice(someone.id) ? QStringLiteral("offline")
                                                               : status;
    } else {
        next = roll < 70 || m_account.isInVoice(someone.id) ? QStringLiteral("online")
                                                             : QStringLiteral("offline");
    }
    // Sent with the id and status alone, so a custom status or game does not outlast going
    // offline.
    if (next == u"offline")
        return {{QStringLiteral("PRESENCE_UPDATE"),
                 m_account.setPresence({{"account_id", someone.id}, {"status", next}})}};
    presence.insert(u"status", next);
    // One in five gets a new custom status, one in ten loses theirs, and the others keep what they
    // had.
    const int change = pick(mix(hash, 2), 100);
    if (change < 20)
        presence.insert(u"custom_status", demo::customStatus(someone.russian, mix(hash, 3)));
    else if (change < 30)
        presence.remove(u"custom_status");
    // One in four of those now online starts a game, or stops the one they have. The start time
    // goes in and out together with the game.
    if (next == u"online" && pick(mix(hash, 4), 4) == 0) {
        if (presence.contains(u"activity")) {
            presence.remove(u"activity");
            presence.remove(u"activity_since");
        } else {
            presence.insert(u"activity", demo::game(mix(hash, 5)));
            presence.insert(u"activity_since", model::isoTime(QDateTime::currentDateTimeUtc()));
        }
    }
    return {{QStringLiteral("PRESENCE_UPDATE"), m_account.setPresence(presence)}};
}

} // namespace tarvolin
