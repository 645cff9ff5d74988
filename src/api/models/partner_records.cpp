/*
 * Reads the partner records from JSON and writes the profile, with its windows, back as ordered
 * JSON. A suggestion is read from the top down: `Suggestion::fromJson` passes the signed-in user's
 * id through `listOf` to each game, and the game passes it on to its reviews, where it is compared
 * with the author. `copyWith` yields an edited profile and leaves the one it is called on
 * unchanged.
 */
#include "api/models/partner_records.h"

#include "api/models/model_reading.h"

#include <QJsonArray>

namespace tarvolin {

namespace {

// The elements of a list of objects read with `read(element, user)`; absent or null is empty.
template<typename T>
QList<T> listOf(const JsonValue &value, QStringView user)
{
    // `model::list` calls `fromJson` with the element alone; this variant also hands on `user`,
    // which games and reviews need.
    QList<T> result;
    const auto items = value.items();
    result.reserve(qsizetype(items.size()));
    for (const JsonValue &item : items) {
        if (!item.isObject())
            item.fail("expected an object");
        result.append(T::fromJson(item, user));
    }
    return result;
}

// A day of the week's play: a list of [from, to] pairs of integers.
PartnerGame::Day readDay(const JsonValue &day)
{
    // A null day fails here too, so a day without play has to be sent as an empty list.
    if (!day.isList())
        day.fail("expected a list");
    PartnerGame::Day result;
    const auto pairs = day.items();
    result.reserve(qsizetype(pairs.size()));
    for (const JsonValue &pair : pairs) {
        // The size is checked before the iterator is read and advanced, as both steps need an
        // element to stand on. Elements after the second are not read: [18, 22, 5] gives {18, 22}.
        if (!pair.isList() || pair.size() < 2)
            pair.fail("expected a pair of integers");
        const auto ends = pair.items();
        auto it = ends.begin();
        const std::int64_t first = (*it).integer();
        ++it;
        result.append({first, (*it).integer()});
    }
    return result;
}

} // namespace

PartnerWindow PartnerWindow::fromJson(const JsonValue &v)
{
    // A window without ends reads as 0 to 0, while its days have no such fallback.
    PartnerWindow window{.from = v["from"].integerOr(0), .to = v["to"].integerOr(0)};
    const auto days = v["days"].items();
    window.days.reserve(qsizetype(days.size()));
    for (const JsonValue &day : days)
        window.days.append(day.integer());
    return window;
}

OrderedJsonObject PartnerWindow::toJson() const
{
    QJsonArray list;
    // std::int64_t is `long` on some platforms where qint64 is `long long`. QJsonValue has no
    // constructor for `long`, so without the cast the call would be ambiguous there.
    for (const std::int64_t day : days)
        list.append(qint64(day));
    OrderedJsonObject object;
    object.insert(QStringLiteral("days"), list);
    object.insert(QStringLiteral("from"), qint64(from));
    object.insert(QStringLiteral("to"), qint64(to));
    return object;
}

const QStringList &PartnerProfile::traitWords()
{
    // Built on the first call and shared by reference afterwards. `fromJson` filters wishes
    // against this list, so removing a word here also drops it from the profiles that are read.
    static const QStringList words{
        QStringLiteral("talkative"),   QStringLiteral("friendly"),    QStringLiteral("patient"),
        QStringLiteral("reliable"),    QStringLiteral("initiative"),  QStringLiteral("cooperation"),
        QStringLiteral("helpful"),     QStringLiteral("respect"),     QStringLiteral("experience"),
        QStringLiteral("coordination"), QStringLiteral("pace")};
    return words;
}

PartnerProfile PartnerProfile::fromJson(const JsonValue &v)
{
    QStringList wishes = model::ids(v["wishes"]);
    // Unknown wishes are dropped quietly, unlike unknown enumeration names, which throw:
    // ["patient", "brave"] becomes ["patient"]. A profile read and then written back goes out
    // without them.
    wishes.removeIf([](const QString &word) { return !traitWords().contains(word); });
    // Designated initializers must follow the order in which the members are declared. A member
    // left out here compiles and silently keeps its default, so a new field needs its line in the
    // matching place.
    return PartnerProfile{
        .message = v["message"].textOr({}),
        .languages = model::ids(v["languages"]),
        .wishes = std::move(wishes),
        .games = model::ids(v["games"]),
        .company = v["company"].optText(),
        .talk = v["talk"].optText(),
        .zone = v["zone"].optText(),
        .showTraits = v["show_traits"].isTrue(),
        .windows = model::list<PartnerWindow>(v["windows"]),
    };
}

OrderedJsonObject PartnerProfile::toJson(std::int64_t version) const
{
    OrderedJsonObject object;
    object.insert(QStringLiteral("version"), qint64(version));
    // Only the written text is trimmed, not the member: " hi " goes out as "hi", and a message of
    // blanks leaves the key out altogether.
    if (const QString trimmed = message.trimmed(); !trimmed.isEmpty())
        object.insert(QStringLiteral("message"), trimmed);
    // The lists are written even when empty, whereas an unset company or talk has no key at all.
    object.insert(QStringLiteral("languages"), QJsonArray::fromStringList(languages));
    if (company)
        object.insert(QStringLiteral("company"), *company);
    if (talk)
        object.insert(QStringLiteral("talk"), *talk);
    object.insert(QStringLiteral("wishes"), QJsonArray::fromStringList(wishes));
    object.insert(QStringLiteral("show_traits"), showTraits);
    // The windows are meant in a zone; without windows the zone says nothing.
    if (!windows.isEmpty())
        object.insert(QStringLiteral("zone"), zone ? QJsonValue(*zone) : QJsonValue(QJsonValue::Null));
    // Each window is turned into JSON bytes on its own, and the finished list is then inserted as
    // JSON rather than as a quoted text.
    QList<QByteArray> list;
    list.reserve(windows.size());
    for (const PartnerWindow &window : windows)
        list.append(window.toJson().toJson());
    object.insertJson(QStringLiteral("windows"), jsonList(list));
    object.insert(QStringLiteral("games"), QJsonArray::fromStringList(games));
    return object;
}

// `changes` is taken by value so that its texts and lists can be moved into the copy.
PartnerProfile PartnerProfile::copyWith(Changes changes) const
{
    PartnerProfile copy = *this;
    if (changes.message)
        copy.message = std::move(*changes.message);
    if (changes.languages)
        copy.languages = std::move(*changes.languages);
    if (changes.wishes)
        copy.wishes = std::move(*changes.wishes);
    if (changes.games)
        copy.games = std::move(*changes.games);
    // The outer optional says whether to touch the field, the inner one is the new value. An inner
    // none is assigned like any other, and `toJson` then omits the key.
    if (changes.company)
        copy.company = std::move(*changes.company);
    if (changes.talk)
        copy.talk = std::move(*changes.talk);
    // Moved without a dereference because both sides are a single optional. A zone can therefore
    // be replaced this way but not cleared.
    if (changes.zone)
        copy.zone = std::move(changes.zone);
    if (changes.showTraits)
        copy.showTraits = *changes.showTraits;
    if (changes.windows)
        copy.windows = std::move(*changes.windows);
    return copy;
}

PartnerPerson PartnerPerson::fromJson(const JsonValue &v)
{
    // The name falls back to an empty text here, while reviews and suggestions read theirs without
    // a fallback.
    return PartnerPerson{
        .id = v["id"].text(),
        .playerId = v["player_id"].text(),
        .name = v["name"].textOr({}),
        .avatarUrl = v["avatar_url"].optText(),
    };
}

PartnerReview PartnerReview::fromJson(const JsonValue &v, QStringView user)
{
    // The author is asked for its text only once it is known to be one, so a review without an
    // author is simply not `mine`.
    const JsonValue author = v["author"];
    // `model::time` gives a UTC instant when the text names a zone, hence the conversion to the
    // local time these records hold.
    return PartnerReview{
        .id = v["id"].text(),
        .name = v["name"].text(),
        .publishedAt = model::time(v["published_at"]).toLocalTime(),
        .text = v["text"].text(),
        .likes = v["likes"].integerOr(0),
        .liked = v["liked"].isTrue(),
        .mine = author.isText() && author.text() == user,
    };
}

PartnerGame PartnerGame::fromJson(const JsonValue &v, QStringView user)
{
    QList<Day> week;
    const auto days = v["week"].items();
    week.reserve(qsizetype(days.size()));
    // Days keep the order they were sent in, and nothing pads the week to seven.
    for (const JsonValue &day : days)
        week.append(readDay(day));
    // `reviewCount` is read on its own and need not match the number of reviews listed.
    return PartnerGame{
        .gameId = v["game_id"].text(),
        .common = v["common"].isTrue(),
        .minutes = v["minutes"].optInteger(),
        .source = v["source"].optText(),
        .role = v["role"].optText(),
        .week = std::move(week),
        .reviews = listOf<PartnerReview>(v["reviews"], user),
        .reviewCount = v["review_count"].integerOr(0),
    };
}

Suggestion Suggestion::fromJson(const JsonValue &v, QStringView user)
{
    // Languages are checked but not kept: the card shows none.
    v["language"].optText();
    // Called only for its check: an element that is not a text fails the whole suggestion.
    model::ids(v["languages"]);
    return Suggestion{
        .id = v["id"].text(),
        .playerId = v["player_id"].text(),
        .name = v["name"].text(),
        .avatarUrl = v["avatar_url"].optText(),
        .days = v["days"].optText(),
        .hours = v["hours"].optText(),
        .zone = v["zone"].optText(),
        .company = v["company"].optText(),
        .talk = v["talk"].optText(),
        .time = model::list<PartnerWindow>(v["time"]),
        .forViewer = model::ids(v["for_viewer"]),
        .forPlayer = model::ids(v["for_player"]),
        .message = v["message"].optText(),
        .games = listOf<PartnerGame>(v["games"], user),
        .commonCount = v["common_count"].integerOr(0),
        .visibleCount = v["visible_count"].integerOr(0),
        .canWrite = v["can_write"].isTrue(),
    };
}

} // namespace tarvolin
