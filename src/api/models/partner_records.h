// The partner-matching records read from the partner document: the account's partner profile,
// join requests to team rooms, play invites, saved and excluded people, and the suggested person
// with their games, reviews and play windows. Enumerations read strictly: a name this client does
// not know fails the reading with UnknownName. Every time is local.
#pragma once

#include "api/errors.h"
#include "api/json_value.h"
#include "api/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <utility>

namespace tarvolin {

enum class Availability { Off, Open, Now };
enum class InviteState { Sent, Accepted, Playing, Declined, Expired, Cancelled, Finished };
enum class OfferState { Shown, Expired, Stopped, Taken, Changed, NoAccess };
enum class AskState { Sent, Accepted, Declined, Expired, Stopped };
// The state of the last settings or profile write; the client's own.
enum class SaveIssue { Saving, Failed, Conflict, Offline };

// A name outside an enumeration's values.
class UnknownName : public FormatError
{
public:
    using FormatError::FormatError;
};

// The wire names of each enumeration, in member order.
template<typename E>
struct PartnerNames;

template<>
struct PartnerNames<Availability>
{
    static constexpr std::array<std::string_view, 3> names{"off", "open", "now"};
};

template<>
struct PartnerNames<InviteState>
{
    static constexpr std::array<std::string_view, 7> names{
        "sent", "accepted", "playing", "declined", "expired", "cancelled", "finished"};
};

template<>
struct PartnerNames<OfferState>
{
    static constexpr std::array<std::string_view, 6> names{"shown", "expired", "stopped",
                                                           "taken", "changed", "noAccess"};
};

template<>
struct PartnerNames<AskState>
{
    static constexpr std::array<std::string_view, 5> names{"sent", "accepted", "declined",
                                                           "expired", "stopped"};
};

template<typename E>
QString partnerName(E member)
{
    return QString::fromLatin1(PartnerNames<E>::names[std::size_t(member)]);
}

// The member named by a required text; throws UnknownName for any other name.
template<typename E>
E partnerValue(const JsonValue &v)
{
    const std::string_view name = v.textView();
    const auto &names = PartnerNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return E(i);
    }
    throw UnknownName(v.path(), "unknown name \"" + std::string(name) + '"');
}

// An invite is live while it is sent, accepted or being played.
inline bool isActive(InviteState state)
{
    return state == InviteState::Sent || state == InviteState::Accepted
           || state == InviteState::Playing;
}

// A join request to a team room.
struct Ask
{
    QDateTime until;   // local time
    std::optional<QString> store;
    bool unknownFit = false;
    bool termsAccepted = false;
    AskState state = AskState::Sent;
};

// A play invite between two players. `busy` and `failed` are the partner store's own marks for
// a write about this invite; they start cleared.
struct PlayInvite
{
    QString id;
    QString channelId;   // the invite's temporary conversation
    QString fromId;
    QString toId;
    QString gameId;
    QDateTime at;   // local time
    QString text;
    std::optional<QString> reason;
    std::optional<QString> afterId;
    InviteState state = InviteState::Sent;
    bool friends = false;
    bool busy = false;
    bool failed = false;
};

// A weekly play window.
struct PartnerWindow
{
    QList<std::int64_t> days;
    std::int64_t from = 0;
    std::int64_t to = 0;

    static PartnerWindow fromJson(const JsonValue &v);
    // {days, from, to}
    OrderedJsonObject toJson() const;

    bool operator==(const PartnerWindow &) const = default;
};

// The account's own partner profile.
struct PartnerProfile
{
    // The profile wishes, in the order they are offered.
    static const QStringList &traitWords();

    QString message;
    QStringList languages;
    QStringList wishes;   // trait words only
    QStringList games;
    std::optional<QString> company;
    std::optional<QString> talk;
    std::optional<QString> zone;   // the UTC offset in minutes the windows are meant in
    bool showTraits = false;
    QList<PartnerWindow> windows;

    // The fields a copy replaces; an unset one stays. Company and talk can be cleared: an inner
    // none clears them.
    struct Changes
    {
        std::optional<QString> message;
        std::optional<QStringList> languages;
        std::optional<QStringList> wishes;
        std::optional<QStringList> games;
        std::optional<std::optional<QString>> company;
        std::optional<std::optional<QString>> talk;
        std::optional<QString> zone;
        std::optional<bool> showTraits;
        std::optional<QList<PartnerWindow>> windows;
    };

    static PartnerProfile fromJson(const JsonValue &v);
    // The body of a profile write, with the store's settings version first.
    OrderedJsonObject toJson(std::int64_t version) const;
    PartnerProfile copyWith(Changes changes) const;

    bool operator==(const PartnerProfile &) const = default;
};

// A saved or excluded person.
struct PartnerPerson
{
    QString id;
    QString playerId;
    QString name;
    std::optional<QString> avatarUrl;

    static PartnerPerson fromJson(const JsonValue &v);
};

// One public review of a player in a game; `mine` when the signed-in account wrote it.
struct PartnerReview
{
    QString id;
    QString name;
    QDateTime publishedAt;   // local time
    QString text;
    std::int64_t likes = 0;
    bool liked = false;
    bool mine = false;

    static PartnerReview fromJson(const JsonValue &v, QStringView user);
};

// One game on a suggested person's card.
struct PartnerGame
{
    using Day = QList<std::pair<std::int64_t, std::int64_t>>;

    QString gameId;
    bool common = false;
    std::optional<std::int64_t> minutes;
    std::optional<QString> source;
    std::optional<QString> role;
    QList<Day> week;
    QList<PartnerReview> reviews;
    std::int64_t reviewCount = 0;

    static PartnerGame fromJson(const JsonValue &v, QStringView user);
};

// The one person the partner service suggests. `user` is the signed-in account's id, which marks
// its own reviews.
struct Suggestion
{
    QString id;
    QString playerId;
    QString name;
    std::optional<QString> avatarUrl;
    std::optional<QString> days;
    std::optional<QString> hours;
    std::optional<QString> zone;
    std::optional<QString> company;
    std::optional<QString> talk;
    QList<PartnerWindow> time;   // play windows
    QStringList forViewer;
    QStringList forPlayer;
    std::optional<QString> message;
    QList<PartnerGame> games;
    std::int64_t commonCount = 0;
    std::int64_t visibleCount = 0;
    bool canWrite = false;

    static Suggestion fromJson(const JsonValue &v, QStringView user);
};

} // namespace tarvolin
