// The closed sets of texts the backend sends and takes, as types. A reader turns the text into
// its member through wireValue(), falling back to the member it names for a text this client
// does not know; writers put wireName() into request bodies and paths.
#pragma once

#include "api/json_field_reader.h"
#include "api/json_value.h"

#include <QString>

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tarvolin {

// A person's presence. Mobile is what the store shows for online on a phone; it is never sent.
enum class PresenceStatus { Online, Idle, Busy, Invisible, Offline, Mobile };
// The account's relation to a person; None once it is gone.
enum class RelationshipKind { None, Friend, Incoming, Outgoing, Blocked };
// A conversation is a request until it is accepted.
enum class ConversationState { Open, Request };
// Inherit takes the server's level (a server's own: all).
enum class NotificationLevel { Inherit, All, Mentions, Nothing };
// The pictures of a server.
enum class PictureKind { Icon, Cover };
// What a report is about.
enum class ReportKind { Message, Guild, Account };
// The features READY turns on for the account.
enum class Feature { Partners, Feedback, Showcase, FirstSteps, TestComments, GameSessions,
                     PartyIntersection };
// A right the account may hold in a server.
enum class Permission { ManageServer, ManageChannels, ManageRoles, ManageExpressions, Invite,
                        KickBan, ManageMessages, MentionAll, Pin, Speak, MoveMembers, Soundboard };

// The wire text of each member, in member order.
template<typename E>
struct WireNames;

template<>
struct WireNames<PresenceStatus>
{
    static constexpr std::array<std::string_view, 6> names{"online",  "idle",    "busy",
                                                           "invisible", "offline", "mobile"};
};

template<>
struct WireNames<RelationshipKind>
{
    static constexpr std::array<std::string_view, 5> names{"none", "friend", "incoming",
                                                           "outgoing", "blocked"};
};

template<>
struct WireNames<ConversationState>
{
    static constexpr std::array<std::string_view, 2> names{"open", "request"};
};

template<>
struct WireNames<NotificationLevel>
{
    static constexpr std::array<std::string_view, 4> names{"inherit", "all", "mentions",
                                                           "nothing"};
};

template<>
struct WireNames<PictureKind>
{
    static constexpr std::array<std::string_view, 2> names{"icon", "cover"};
};

template<>
struct WireNames<ReportKind>
{
    static constexpr std::array<std::string_view, 3> names{"message", "guild", "account"};
};

template<>
struct WireNames<Feature>
{
    static constexpr std::array<std::string_view, 7> names{
        "partners", "feedback", "showcase", "first_steps", "test_comments", "game_sessions",
        "party_intersection"};
};

template<>
struct WireNames<Permission>
{
    static constexpr std::array<std::string_view, 12> names{
        "manageServer", "manageChannels", "manageRoles", "manageExpressions", "invite", "kickBan",
        "manageMessages", "mentionAll", "pin", "speak", "moveMembers", "soundboard"};
};

template<typename E>
QString wireName(E member)
{
    const std::string_view name = WireNames<E>::names[std::size_t(member)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The member sent as `text`, or none when the client does not know it.
template<typename E>
std::optional<E> fromWire(std::string_view text)
{
    const auto &names = WireNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text)
            return E(i);
    }
    return std::nullopt;
}

// The member a required text names; `fallback` for a text the client does not know. A value
// that is not text fails as any required text does.
template<typename E>
E wireValue(const JsonValue &value, E fallback)
{
    return fromWire<E>(value.textView()).value_or(fallback);
}

// A set of members, one bit each: no allocation for the sets that every server of READY carries.
template<typename E>
class WireSet
{
public:
    WireSet() = default;
    WireSet(std::initializer_list<E> members)
    {
        for (E member : members)
            insert(member);
    }

    void insert(E member) { m_bits.set(std::size_t(member)); }
    bool contains(E member) const { return m_bits.test(std::size_t(member)); }
    qsizetype size() const { return qsizetype(m_bits.count()); }
    bool isEmpty() const { return m_bits.none(); }
    bool operator==(const WireSet &) const = default;

private:
    std::bitset<WireNames<E>::names.size()> m_bits;
};

// The members a list of texts names, leaving out the texts the client does not know. Absent or
// null is empty; an element that is not text fails as any required text does.
template<typename E>
WireSet<E> wireSet(const JsonValue &list)
{
    WireSet<E> set;
    JsonFieldReader::forEachItem(list, [&set](const JsonValue &item) {
        if (const auto member = fromWire<E>(item.textView()))
            set.insert(*member);
    });
    return set;
}

} // namespace tarvolin
