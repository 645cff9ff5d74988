/*
 * Reads parts of the partner document when they are asked for, so building a snapshot only stores
 * the document and the account id. The times and settings are read again on each call, while the
 * offered team and the current suggestion are parsed once and kept in mutable members. Requests
 * and invites come as lazy sequences whose reader is wrapped in knownOnly, so an element is parsed
 * only when the iteration reaches it.
 */
#include "api/models/partner_snapshot.h"

#include "api/models/model_reading.h"

#include <QDebug>

namespace tarvolin {

namespace {

void requireObject(const JsonValue &v)
{
    if (!v.isObject())
        v.fail("expected an object");
}

std::optional<QDateTime> localTime(const JsonValue &v)
{
    auto time = model::optTime(v);
    if (time)
        *time = time->toLocalTime();
    return time;
}

// A record in a state this client does not know is left out, so that one newer record does not
// break the whole document.
template<typename T, std::optional<T> (*read)(const JsonValue &)>
std::optional<T> knownOnly(const JsonValue &v)
{
    // Only UnknownName becomes a skipped element. Any other exception passes through to whoever
    // advances the iterator and ends the iteration there.
    try {
        return read(v);
    } catch (const UnknownName &unknown) {
        qDebug().noquote() << "partners: left out" << unknown.what();
        return std::nullopt;
    }
}

std::optional<PartnerSnapshot::Request> readRequest(const JsonValue &v)
{
    requireObject(v);
    // Tested before the other fields, so a joined request is dropped even if the rest of it could
    // not be read. A state that is not text falls through to partnerValue below.
    if (const JsonValue state = v["state"]; state.isText() && state.textView() == "joined")
        return std::nullopt;
    std::optional<QString> store = v["store"].optText();
    // An empty store becomes none, which leaves readers of Ask one way to see that there is no
    // store.
    if (store && store->isEmpty())
        store.reset();
    return PartnerSnapshot::Request{
        .room = v["room"].text(),
        .player = v["player"].text(),
        .name = v["name"].text(),
        .ask = Ask{
            .until = model::time(v["until"]).toLocalTime(),
            .store = std::move(store),
            .unknownFit = v["unknown_fit"].isTrue(),
            .termsAccepted = v["terms_accepted"].isTrue(),
            .state = partnerValue<AskState>(v["state"]),
        },
    };
}

std::optional<PlayInvite> readInvite(const JsonValue &v)
{
    requireObject(v);
    return PlayInvite{
        .id = v["id"].text(),
        .channelId = v["channel_id"].text(),
        .fromId = v["from_id"].text(),
        .toId = v["to_id"].text(),
        .gameId = v["game_id"].text(),
        .at = model::time(v["at"]).toLocalTime(),
        .text = v["text"].textOr({}),
        .reason = v["reason"].optText(),
        .afterId = v["after_id"].optText(),
        .state = partnerValue<InviteState>(v["state"]),
        .friends = v["friends"].isTrue(),
    };
}

// An object, or none when absent or null; any other value fails.
std::optional<JsonValue> objectOrNone(const JsonValue &v)
{
    if (v.isNull())
        return std::nullopt;
    requireObject(v);
    return v;
}

} // namespace

PartnerSnapshot::PartnerSnapshot(JsonValue json, QString user)
    : m_json(std::move(json)), m_user(std::move(user))
{
}

JsonValue PartnerSnapshot::settings() const
{
    const JsonValue settings = m_json["settings"];
    requireObject(settings);
    return settings;
}

std::optional<QDateTime> PartnerSnapshot::until() const
{
    return localTime(m_json["now_until"]);
}

std::optional<QDateTime> PartnerSnapshot::pausedUntil() const
{
    return localTime(m_json["paused_until"]);
}

const std::optional<TeamSnapshot> &PartnerSnapshot::team() const
{
    // An empty m_team means not read yet; an m_team that holds an empty optional means read, with
    // no team offered. If reading throws, m_team stays empty and the next call tries again.
    if (!m_team) {
        std::optional<TeamSnapshot> team;
        if (const auto offer = objectOrNone(m_json["offer"])) {
            const auto object = objectOrNone((*offer)["team"]);
            // TeamSnapshot::fromJson reads room_id as a required text, so a team without one is
            // taken as no offer here instead of failing there.
            if (object && !(*object)["room_id"].isNull())
                team = TeamSnapshot::fromJson(*object);
        }
        // Fills the outer optional even when the inner one is empty, so that a missing offer is
        // remembered too.
        m_team.emplace(std::move(team));
    }
    return *m_team;
}

LazySequence<PartnerSnapshot::Request> PartnerSnapshot::requests() const
{
    // The sequence keeps no parsed records: iterating again, or calling again, parses the elements
    // anew.
    return LazySequence<Request>(m_json["asks"], knownOnly<Request, readRequest>);
}

LazySequence<PlayInvite> PartnerSnapshot::invites() const
{
    return LazySequence<PlayInvite>(m_json["invites"], knownOnly<PlayInvite, readInvite>);
}

const std::optional<Suggestion> &PartnerSnapshot::current() const
{
    // Kept in the same two layers as the team. The account id goes along because the suggestion is
    // read with respect to it.
    if (!m_current) {
        std::optional<Suggestion> current;
        if (const auto object = objectOrNone(m_json["current"]))
            current = Suggestion::fromJson(*object, m_user);
        m_current.emplace(std::move(current));
    }
    return *m_current;
}

QStringList PartnerSnapshot::strings(const JsonValue &object, std::string_view key)
{
    return model::ids(object[key]);
}

} // namespace tarvolin
