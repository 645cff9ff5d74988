#include "api/models/partner_snapshot.h"

#include "api/models/model_reading.h"

#include <array>

namespace tarvolin {

namespace {

// Looks `v` up by its exact name among `names`, in the order of the enumeration's values.
template<typename E, std::size_t N>
E stateNamed(const JsonValue &v, const std::array<std::string_view, N> &names)
{
    const std::string_view name = v.textView();
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return E(i);
    }
    v.fail("unknown state \"" + std::string(name) + '"');
}

constexpr std::array<std::string_view, 5> kAskStates = {"sent", "accepted", "declined", "expired",
                                                         "stopped"};
constexpr std::array<std::string_view, 7> kInviteStates = {
    "sent", "accepted", "playing", "declined", "expired", "cancelled", "finished"};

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

std::optional<PartnerSnapshot::Request> readRequest(const JsonValue &v)
{
    requireObject(v);
    if (const JsonValue state = v["state"]; state.isText() && state.textView() == "joined")
        return std::nullopt;
    std::optional<QString> store = v["store"].optText();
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
            .state = stateNamed<AskState>(v["state"], kAskStates),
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
        .state = stateNamed<InviteState>(v["state"], kInviteStates),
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
    if (!m_team) {
        std::optional<TeamSnapshot> team;
        if (const auto offer = objectOrNone(m_json["offer"])) {
            const auto object = objectOrNone((*offer)["team"]);
            if (object && !(*object)["room_id"].isNull())
                team = TeamSnapshot::fromJson(*object);
        }
        m_team.emplace(std::move(team));
    }
    return *m_team;
}

LazySequence<PartnerSnapshot::Request> PartnerSnapshot::requests() const
{
    return LazySequence<Request>(m_json["asks"], readRequest);
}

LazySequence<PlayInvite> PartnerSnapshot::invites() const
{
    return LazySequence<PlayInvite>(m_json["invites"], readInvite);
}

const std::optional<Suggestion> &PartnerSnapshot::current() const
{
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
