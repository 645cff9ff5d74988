// The partner-matching records read from the partner document: join requests to team rooms, play
// invites, and the suggested person with their games, reviews and play windows.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace tarvolin {

enum class AskState { Sent, Accepted, Declined, Expired, Stopped };

// A join request to a team room.
struct Ask
{
    QDateTime until;   // local time
    std::optional<QString> store;
    bool unknownFit = false;
    bool termsAccepted = false;
    AskState state = AskState::Sent;
};

enum class InviteState { Sent, Accepted, Playing, Declined, Expired, Cancelled, Finished };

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
