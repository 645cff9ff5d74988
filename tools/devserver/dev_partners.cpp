/*
 * Keeps the partner search of the demo account in memory and answers for it: suggestions, invites,
 * room asks, offers, reviews and games played. The constructor fills in the starting state; act,
 * review, rate, answerAsk and stepLively change it, and the other public methods only read it.
 * Suggestion cards are not stored but built afresh from their position, with m_current marking the
 * one on show. A change reports the names of the events it causes, and most actions also return
 * the whole document, built after the change. The time comes in from the caller, so no clock is
 * read here.
 */
#include "dev_partners.h"

#include "api/models/model_reading.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

namespace tarvolin {

namespace {

// Times in this file are in milliseconds, so a span is written as a number of these.
constexpr qint64 kMinute = 60'000;
// An offer stays open for a minute and a half from the moment it is shown.
constexpr qint64 kOfferFor = 90'000;

QString iso(qint64 ms)
{
    return model::isoTime(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
}

// The people the service suggests, in turn.
struct Candidate
{
    // Ids and codes are plain ASCII, while names and messages are UTF-16 so that Russian text can
    // stand in the table. They are read with fromUtf16, not fromLatin1.
    const char *playerId;
    const char16_t *name;
    const char16_t *message;
    const char *company;
    const char *talk;
};

// The row for a suggestion is its position modulo the size of this table, so suggestions never run
// out and a fifth one shows Ilya again.
const Candidate kCandidates[] = {
    {"7140", u"Ilya", u"Evenings after nine, mostly raids. Calm voice, no shouting.", "duo", "voice"},
    {"7141", u"Noor", u"Learning the harbour map, happy to go slow.", "small", "either"},
    {"7142", u"Виктор", u"Играю по выходным, люблю кооператив.", "any", "text"},
    {"7143", u"Hana", u"Speedruns and co-op, weekday nights.", "duo", "voice"},
};

// Friends of the account who let partners see their card; the others have none to show.
const Candidate kFriendCards[] = {
    {"101", u"Mira", u"Weekday raids, I keep the notes and the calm. Newcomers welcome.", "small", "voice"},
    {"106", u"Алёна", u"Играю ночами, в рейдах держу лечение. Без крика, пожалуйста.", "duo", "voice"},
    {"108", u"Priya", u"Slow sailing and exploring, happy in text chat.", "any", "text"},
};

// The places that pick a game take a remainder by 3, written out as a number, so a change in the
// length of this list has to be made there too.
const char *const kGames[] = {"730001", "730002", "730003"};

// Seven lists of time spans, in minutes from midnight, so 1140 is 19:00. The shift moves the
// evenings off: with 0, days 0, 3 and 6 have none, day 1 runs from 1170 to 1380, and days 5 and 6
// add 720 to 900. A free day still gets an empty list, which keeps the position equal to the day.
QJsonArray weekOf(int shift)
{
    QJsonArray week;
    for (int day = 0; day < 7; ++day) {
        QJsonArray pairs;
        if ((day + shift) % 3 != 0)
            pairs.append(QJsonArray{1140 + 30 * (day % 2), 1380});
        if (day >= 5)
            pairs.append(QJsonArray{720, 900});
        week.append(pairs);
    }
    return week;
}

// A card as someone other than a suggestion's viewer is shown it: what matches comes only with a
// suggestion.
QJsonObject withoutMatches(QJsonObject card)
{
    // The card was passed by value, so the caller's own keeps its matches.
    card.remove(u"for_viewer");
    card.remove(u"for_player");
    return card;
}

} // namespace

DevPartners::DevPartners(QString myId, QString ownRoom, std::optional<QJsonObject> offerTeam,
                         qint64 nowMs)
    : m_me(std::move(myId)), m_ownRoom(std::move(ownRoom)), m_offerTeam(std::move(offerTeam))
{
    // The version begins at 1 and guards the settings and the profile together: act refuses a
    // change that does not bring the current one.
    m_settings = QJsonObject{{"version", 1},        {"receive", true},    {"offers", true},
                             {"show_me", true},     {"personalize", true}, {"show_games", true},
                             {"show_hours", true},  {"show_week", true},  {"show_reviews", true},
                             {"reserve", 3}};
    m_profile = QJsonObject{
        {"message", "Raid lead on Fridays, happy to teach the harbour map."},
        {"languages", QJsonArray{"en", "ru"}},
        {"wishes", QJsonArray{"friendly", "reliable", "cooperation"}},
        {"games", QJsonArray{"730001", "730002"}},
        {"company", "small"},
        {"talk", "voice"},
        {"zone", "180"},
        {"show_traits", true},
        {"windows", QJsonArray{QJsonObject{{"days", QJsonArray{4, 5}}, {"from", 1200}, {"to", 1380}},
                               QJsonObject{{"days", QJsonArray{6}}, {"from", 720}, {"to", 960}}}},
    };
    // The entry's own id is what act looks for when someone is taken off the list; player_id names
    // the person.
    m_saved.append(QJsonObject{{"id", "6501"}, {"player_id", "7150"}, {"name", "Dana"}});
    m_excluded.append(QJsonObject{{"id", "6502"}, {"player_id", "7151"}, {"name", "Rolf"}});
    // An offer open from the start also runs out 90 seconds after the start.
    m_offerUntilMs = nowMs + kOfferFor;

    // An invite in each state, one per conversation of the demo.
    const struct
    {
        const char *id;
        const char *channel;
        const char *other;
        // Decides the direction: true makes the account the sender and the other person the
        // receiver, false the reverse.
        bool mine;
        const char *state;
        const char *text;
        bool friends;
    } invites[] = {
        {"5001", "9007", "104", false, "sent", "Got two hours tonight, want to try the harbour map together?", false},
        {"5002", "9003", "103", true, "accepted", "Night Raid at nine?", true},
        {"5003", "9001", "101", false, "playing", "Boss rush, bring potions", true},
        {"5004", "9002", "102", true, "declined", "Quick match?", true},
        {"5005", "9006", "107", false, "expired", "Co-op this weekend?", false},
        {"5006", "9021", "110", true, "cancelled", "Harbour map?", false},
        {"5007", "9004", "106", false, "finished", "Ещё раз завтра?", true},
        // A message request that began with an invite.
        {"5008", "9022", "117", false, "sent", "Сыграем вечером?\nВозьму второй аккаунт", false},
    };
    // Minutes before now. It grows by 25 each time, so the invites lie 5, 30, 55 and so on up to
    // 180 minutes back, and as 25 leaves 1 when divided by 3, the games take turns.
    qint64 ago = 5;
    for (const auto &invite : invites) {
        m_invites.append(QJsonObject{
            {"id", invite.id},
            {"channel_id", invite.channel},
            {"from_id", invite.mine ? m_me : QString::fromLatin1(invite.other)},
            {"to_id", invite.mine ? QString::fromLatin1(invite.other) : m_me},
            {"game_id", kGames[ago % 3]},
            {"at", iso(nowMs - ago * kMinute)},
            {"text", invite.text},
            {"reason", "shared_game"},
            {"state", invite.state},
            {"friends", invite.friends},
        });
        ago += 25;
    }

    // Two people ask to join the account's own room, one with everything in order and one without
    // store or accepted terms. The third ask goes the other way, from the account to someone
    // else's room, and answerAsk must leave it alone.
    m_asks.append(QJsonObject{{"room", m_ownRoom}, {"player", "7103"}, {"name", "Ayla"},
                              {"until", iso(nowMs + 5 * kMinute)}, {"store", "steam"},
                              {"terms_accepted", true}, {"unknown_fit", false}, {"state", "sent"}});
    m_asks.append(QJsonObject{{"room", m_ownRoom}, {"player", "7104"}, {"name", "Bram"},
                              {"until", iso(nowMs + 3 * kMinute)}, {"store", ""},
                              {"terms_accepted", false}, {"unknown_fit", true}, {"state", "sent"}});
    m_asks.append(QJsonObject{{"room", "2099"}, {"player", m_me}, {"name", "Demo Player"},
                              {"until", iso(nowMs + 4 * kMinute)}, {"store", "steam"},
                              {"terms_accepted", true}, {"unknown_fit", false}, {"state", "sent"}});

    const struct
    {
        const char *id;
        qint64 endedAgo;
        // Empty means the account has not yet said how the game went; rate fills it in.
        const char *impression;
        const char *other;
        const char16_t *name;
    } played[] = {
        {"6601", 2, "", "7140", u"Ilya"},
        {"6602", 70, "", "103", u"Kate"},
        {"6603", 180, "again", "101", u"Mira"},
    };
    for (const auto &game : played) {
        const qint64 ended = nowMs - game.endedAgo * kMinute;
        m_played.append(QJsonObject{
            {"id", game.id},
            {"game_id", "730001"},
            {"ended_at", iso(ended)},
            {"deadline", iso(ended + 48 * 60 * kMinute)},
            {"impression", game.impression},
            {"can_review", true},
            {"people", QJsonArray{QJsonObject{{"id", game.other}, {"name", QString::fromUtf16(game.name)},
                                              {"marks", QJsonArray{}}, {"comment", ""}}}},
        });
    }
}

QJsonObject DevPartners::suggestion(qsizetype at) const
{
    return card(at, false);
}

// Builds a card from its position alone. Suggestions may have any position from zero up, as the
// table is wrapped, but a friend's position indexes its table directly and must lie inside it.
QJsonObject DevPartners::card(qsizetype at, bool ofFriend) const
{
    const Candidate &who = ofFriend ? kFriendCards[at] : kCandidates[at % std::size(kCandidates)];
    // The id takes the unwrapped position, so someone who comes round again has a new id: position
    // 5 is Noor, as position 1 was, but with 6205 in place of 6201. The act method relies on this
    // to tell an old card from the current one.
    const QString id = QString::number((ofFriend ? 6300 : 6200) + at);
    QJsonArray games;
    for (int i = 0; i < 2; ++i) {
        // Two neighbouring games from the list: position 2 gets 730003 and then 730001.
        const QString gameId = QString::fromLatin1(kGames[(at + i) % 3]);
        // Only the first game has reviews. The card carries the first two together with the full
        // count, and comments gives the rest page by page.
        const QList<QJsonObject> all = i == 0 ? reviewsOf(id, gameId, who.playerId) : QList<QJsonObject>{};
        QJsonArray reviews;
        for (const QJsonObject &review : all.mid(0, 2))
            reviews.append(review);
        games.append(QJsonObject{{"game_id", gameId}, {"common", i == 0},
                                 {"minutes", 5400 - 1200 * i}, {"source", "steam"},
                                 {"role", i == 0 ? "support" : "scout"}, {"week", weekOf(int(at) + i)},
                                 {"reviews", reviews}, {"review_count", all.size()}});
    }
    return QJsonObject{
        {"id", id},
        {"player_id", who.playerId},
        {"name", QString::fromUtf16(who.name)},
        {"days", "Weekday evenings"},
        {"hours", "19:00–23:00"},
        {"zone", "UTC+03:00"},
        {"company", who.company},
        {"talk", who.talk},
        {"message", QString::fromUtf16(who.message)},
        {"time", QJsonArray{QJsonObject{{"days", QJsonArray{0, 1, 2, 3}}, {"from", 1140}, {"to", 1380}}}},
        {"for_viewer", QJsonArray{"friendly", "reliable", "patient"}},
        {"for_player", QJsonArray{"experience"}},
        {"games", games},
        {"common_count", 1},
        {"visible_count", 3},
        {"can_write", true},
    };
}

// The reviews are made from a fixed table on each call, with m_removed, m_liked and the author
// filter laid over it, so likes and removals show up wherever reviews are read.
QList<QJsonObject> DevPartners::reviewsOf(const QString &suggestionId, const QString &gameId,
                                          const QString &playerId) const
{
    // Who wrote what about the player, newest first; one of them by the account itself.
    const struct
    {
        const char *author;
        const char16_t *name;
        const char16_t *text;
        const char *at;
    } kWritten[] = {
        {"103", u"Kate", u"Patient and keeps calls. Would play again.", "2026-11-30T19:20:00Z"},
        {"", u"Demo Player", u"Good at holding the flank, explains the plan before the pull.", "2026-11-21T18:05:00Z"},
        {"101", u"Mira", u"Always on time for raids.", "2026-11-12T20:40:00Z"},
        {"104", u"Oleg", u"Спокойный, не ругается, помогает новичкам.", "2026-10-28T17:15:00Z"},
        {"107", u"Jun", u"Fun evening, a bit quiet on voice.", "2026-10-03T21:00:00Z"},
    };
    QList<QJsonObject> out;
    for (qsizetype i = 0; i < qsizetype(std::size(kWritten)); ++i) {
        // Card id, last digit of the game id and place in the table: "6200", "730001" and 0 make
        // "620010". The place counts skipped rows too, so removing one review does not rename the
        // others.
        const QString reviewId = suggestionId + gameId.right(1) + QString::number(i);
        if (m_removed.contains(reviewId))
            continue;
        const auto &written = kWritten[i];
        // An empty author stands for the account itself, whose id is known only at run time.
        const QString author = *written.author ? QString::fromLatin1(written.author) : m_me;
        // Nobody reviews themselves: Mira's own card leaves out the review she wrote.
        if (author == playerId)
            continue;
        out.append(QJsonObject{{"id", reviewId}, {"name", QString::fromUtf16(written.name)}, {"author", author},
                               {"text", QString::fromUtf16(written.text)}, {"published_at", written.at},
                               {"likes", 3 - int(i % 3) + (m_liked.contains(reviewId) ? 1 : 0)},
                               {"liked", m_liked.contains(reviewId)}});
    }
    return out;
}

// Searches the cards shown so far and the friends' cards for the player, since the review ids are
// built from the card's id. A player who is on none of them gets an empty page, not an error.
QJsonObject DevPartners::comments(const QString &playerId, const QString &gameId, const QString &cursor) const
{
    constexpr qsizetype kPage = 3;
    QList<QJsonObject> cards;
    for (qsizetype at = 0; at <= m_current; ++at)
        cards.append(suggestion(at));
    for (qsizetype at = 0; at < qsizetype(std::size(kFriendCards)); ++at)
        cards.append(card(at, true));
    for (const QJsonObject &shown : std::as_const(cards)) {
        if (shown.value(u"player_id").toString() != playerId)
            continue;
        const QList<QJsonObject> all = reviewsOf(shown.value(u"id").toString(), gameId, playerId);
        // The cursor is simply the number of reviews already given. With five reviews the first
        // page holds three and returns "3", and the second holds two and returns null, which ends
        // the list.
        const qsizetype from = cursor.isEmpty() ? 0 : cursor.toLongLong();
        QJsonArray items;
        for (const QJsonObject &review : all.mid(from, kPage))
            items.append(review);
        const qsizetype next = from + kPage;
        return QJsonObject{{"items", items},
                           {"cursor", next < all.size() ? QJsonValue(QString::number(next)) : QJsonValue()}};
    }
    return QJsonObject{{"items", QJsonArray{}}, {"cursor", QJsonValue()}};
}

// A report is only noted and changes nothing on view, so no event goes with it. A removal hides
// the review from later reads, so clients are told to fetch again.
DevPartners::Answer DevPartners::review(const QString &reviewId, bool report)
{
    if (report) {
        m_reported.insert(reviewId);
        return Answer{200, QJsonObject{}, {}};
    }
    m_removed.insert(reviewId);
    return Answer{200, QJsonObject{}, {QStringLiteral("PARTNER_CHANGED")}};
}

QJsonObject DevPartners::offer(qint64 nowMs) const
{
    QJsonObject offer{{"id", m_offerId},
                      {"state", m_offerState == u"shown" && nowMs >= m_offerUntilMs ? QStringLiteral("expired") : m_offerState},
                      {"until", iso(m_offerUntilMs)},
                      {"why", QJsonArray{"same_game", "same_hours"}}};
    if (m_offerTeam)
        offer.insert(u"team", *m_offerTeam);
    return offer;
}

QJsonObject DevPartners::document(qint64 nowMs) const
{
    QJsonArray invites;
    for (const QJsonObject &invite : m_invites)
        invites.append(invite);
    QJsonObject document{
        {"settings", m_settings},
        {"profile", m_profile},
        {"current", m_settings.value(u"receive").toBool() ? QJsonValue(suggestion(m_current)) : QJsonValue()},
        {"saved", m_saved},
        {"excluded", m_excluded},
        {"availability", m_availability},
        {"now_until", m_availability == u"now" ? QJsonValue(iso(nowMs + 60 * kMinute)) : QJsonValue()},
        {"paused_until", m_pausedUntilMs ? QJsonValue(iso(*m_pausedUntilMs)) : QJsonValue()},
        {"invites", invites},
        {"asks", m_asks},
        {"remaining", m_remaining},
        {"limit", 3},
    };
    // The key is missing altogether when offers are turned off, when there is no team to offer, or
    // when the state was cleared by a dismissal or pause. An expired offer is still included,
    // marked as such.
    if (m_settings.value(u"offers").toBool() && m_offerTeam && !m_offerState.isEmpty())
        document.insert(u"offer", offer(nowMs));
    return document;
}

// Reads the state as it is now, so the change has to be made before this is called.
DevPartners::Answer DevPartners::told(QStringList events, qint64 nowMs) const
{
    return Answer{200, document(nowMs), std::move(events)};
}

// Refusals name no events, so other clients are not told to fetch anything.
DevPartners::Answer DevPartners::refused(int status, const QString &error)
{
    return Answer{status, QJsonObject{{"error", error}}, {}};
}

// Runs one action named in the body. Each branch checks the id, version or state it depends on
// before it changes what the document shows, and answers either with the new document and its
// events or with a refusal. An action matching no branch ends in 400 at the bottom.
DevPartners::Answer DevPartners::act(const JsonValue &body, qint64 nowMs)
{
    const QString action = body["action"].textOr({});
    const QString id = body["id"].textOr({});
    const QString changed = QStringLiteral("PARTNER_CHANGED");
    auto versionHeld = [&](const JsonValue &object) {
        // A missing version reads as -1, which never matches, because the stored one starts at 1
        // and only grows.
        return object["version"].integerOr(-1) == m_settings.value(u"version").toInteger();
    };
    if (action == u"settings" || action == u"profile") {
        const JsonValue given = body[action == u"settings" ? "settings" : "profile"];
        if (!given.isObject())
            return refused(400, QStringLiteral("bad_body"));
        if (!versionHeld(given))
            return refused(409, QStringLiteral("version_conflict"));
        QJsonObject value = QJsonDocument::fromJson(given.toJsonText()).object();
        // Taken out so that the client's number cannot overwrite the stored one or end up inside
        // the profile.
        value.remove(u"version");
        if (action == u"settings") {
            // Settings are merged, so keys left out keep their values. A profile is replaced as a
            // whole, and a field left out of it is gone.
            for (auto it = value.constBegin(); it != value.constEnd(); ++it)
                m_settings.insert(it.key(), it.value());
        } else {
            m_profile = value;
        }
        // Raised for both kinds of change. A client that saves the profile with version 1 must
        // send 2 with its next settings change, or it gets 409.
        m_settings.insert(u"version", m_settings.value(u"version").toInteger() + 1);
        return told({changed}, nowMs);
    }
    const QString currentId = QString::number(6200 + m_current);
    if (action == u"skip" || action == u"save" || action == u"exclude" || action == u"send") {
        // The card may have moved on since the client drew it, through stepLively or another
        // action. Without this check the action would hit a person the user never saw.
        if (id != currentId)
            return refused(409, QStringLiteral("suggestion_changed"));
        const QJsonObject current = suggestion(m_current);
        const QJsonObject person{{"id", QString::number(m_nextId++)},
                                 {"player_id", current.value(u"player_id")},
                                 {"name", current.value(u"name")}};
        if (action == u"save")
            m_saved.append(person);
        else if (action == u"exclude")
            m_excluded.append(person);
        QStringList events{changed};
        if (action == u"send") {
            // Refused before m_current moves, so the same card stays and can still be skipped or
            // saved.
            if (m_remaining <= 0)
                return refused(429, QStringLiteral("too_soon"));
            --m_remaining;
            m_invites.append(QJsonObject{
                {"id", QString::number(m_nextId++)}, {"channel_id", QString::number(9500 + m_nextId)},
                {"from_id", m_me}, {"to_id", current.value(u"player_id")},
                {"game_id", body["game_id"].textOr(kGames[0])}, {"at", iso(nowMs)},
                {"text", body["text"].textOr({})}, {"reason", "shared_game"}, {"state", "sent"},
                {"friends", false}});
            events << QStringLiteral("INVITE_CHANGED");
        }
        // All four actions bring up the next person. A skip does nothing more than this.
        ++m_current;
        return told(events, nowMs);
    }
    if (action == u"unsave" || action == u"restore" || action == u"unexclude") {
        // A reference, so that the removal below reaches the member itself. Both "restore" and
        // "unexclude" work on the excluded list.
        QJsonArray &list = action == u"unsave" ? m_saved : m_excluded;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).toObject().value(u"id").toString() == id) {
                list.removeAt(i);
                // Leaves at once, as the positions after the removed entry have shifted.
                return told({changed}, nowMs);
            }
        }
        return refused(404, QStringLiteral("no_such_person"));
    }
    if (action == u"availability") {
        const QString mode = body["mode"].textOr({});
        if (mode != u"off" && mode != u"open" && mode != u"now")
            return refused(400, QStringLiteral("bad_mode"));
        m_availability = mode;
        return told({QStringLiteral("AVAILABILITY_CHANGED")}, nowMs);
    }
    static const QStringList kPauses{"dismiss", "hour", "tomorrow", "pause_game", "hide"};
    if (kPauses.contains(action)) {
        // A newer offer has a new id, so a late answer to the one before it cannot close it.
        if (id != m_offerId)
            return refused(409, QStringLiteral("offer_changed"));
        // A dismissed or paused offer is gone from the document.
        m_offerState.clear();
        // An hour, or twenty hours for "tomorrow". The other three actions end this offer without
        // setting a pause, so stepLively may soon show another.
        if (action == u"hour")
            m_pausedUntilMs = nowMs + 60 * kMinute;
        else if (action == u"tomorrow")
            m_pausedUntilMs = nowMs + 20 * 60 * kMinute;
        return told({QStringLiteral("OFFER_ENDED")}, nowMs);
    }
    if (action == u"unpause") {
        // Lifts the pause only; the offer that was closed does not come back, and a new one waits
        // for stepLively.
        m_pausedUntilMs.reset();
        return told({changed}, nowMs);
    }
    if (action == u"like" || action == u"unlike") {
        // The liked ids are a set, so a repeated like still counts once and an unlike without a
        // like does nothing.
        if (action == u"like")
            m_liked.insert(id);
        else
            m_liked.remove(id);
        return told({changed}, nowMs);
    }
    // Each action that moves an invite on, with the state it leads to.
    static const QHash<QString, QString> kEnds{{"accept", "accepted"}, {"decline", "declined"},
                                              {"cancel", "cancelled"}, {"finish", "finished"}};
    if (kEnds.contains(action)) {
        for (QJsonObject &invite : m_invites) {
            if (invite.value(u"id").toString() != id)
                continue;
            const QString state = invite.value(u"state").toString();
            // An invite can be accepted, declined or cancelled only while it is "sent", and
            // finished only once it is "accepted" or "playing". So 5001 can be accepted and then
            // finished, while accepting 5004, already declined, gets 409.
            const bool open = state == u"sent";
            const bool meeting = state == u"accepted" || state == u"playing";
            if ((action == u"finish" && !meeting) || (action != u"finish" && !open))
                return refused(409, QStringLiteral("invite_state"));
            invite.insert(u"state", kEnds.value(action));
            return told({QStringLiteral("INVITE_CHANGED")}, nowMs);
        }
        return refused(404, QStringLiteral("no_such_invite"));
    }
    return refused(400, QStringLiteral("unknown_action"));
}

// Shows the account its own card as others see it. The first suggestion serves as the pattern, and
// the name, the message and the visibility are then put in from the account.
QJsonObject DevPartners::preview() const
{
    QJsonObject me = withoutMatches(suggestion(0));
    // Just below the first suggestion's 6200, so it cannot be taken for one, and games answers it
    // with an empty list.
    me.insert(u"id", QStringLiteral("6199"));
    me.insert(u"player_id", m_me);
    me.insert(u"name", QStringLiteral("Demo Player"));
    me.insert(u"message", m_profile.value(u"message"));
    me.insert(u"shown", m_settings.value(u"show_me").toBool());
    // Nobody in particular looks at it: no games in common either.
    me.insert(u"common_count", 0);
    QJsonArray games = me.value(u"games").toArray();
    for (QJsonValueRef game : games) {
        QJsonObject one = game.toObject();
        one.insert(u"common", false);
        // Assigning through the reference changes only the local array, which is why it is put
        // back into the card after the loop.
        game = one;
    }
    me.insert(u"games", games);
    return me;
}

// Looks through both tables whether or not the person has been suggested yet. Nothing is returned
// for someone in neither, so the caller can tell an unknown player from an empty card.
std::optional<QJsonObject> DevPartners::player(const QString &playerId) const
{
    for (qsizetype at = 0; at < qsizetype(std::size(kCandidates)); ++at) {
        if (playerId == QLatin1String(kCandidates[at].playerId))
            return withoutMatches(suggestion(at));
    }
    for (qsizetype at = 0; at < qsizetype(std::size(kFriendCards)); ++at) {
        if (playerId == QLatin1String(kFriendCards[at].playerId))
            return withoutMatches(card(at, true));
    }
    return std::nullopt;
}

QJsonObject DevPartners::games(const QString &suggestionId) const
{
    // Undoes the numbering of card. An id that is not a number reads as 0 and comes out negative,
    // which gives the empty list.
    const qsizetype at = suggestionId.toLongLong() - 6200;
    if (at < 0)
        return QJsonObject{{"items", QJsonArray{}}};
    QJsonArray items = suggestion(at).value(u"games").toArray();
    // The one game the card leaves out. For position 0 the card has 730001 and 730002, and this
    // adds 730003, which makes up the card's visible_count of 3.
    items.append(QJsonObject{{"game_id", kGames[(at + 2) % 3]}, {"common", false}, {"minutes", 600},
                             {"week", weekOf(2)}, {"reviews", QJsonArray{}}, {"review_count", 0}});
    return QJsonObject{{"items", items}};
}

QJsonObject DevPartners::interactions() const
{
    QJsonArray items;
    for (const QJsonObject &game : m_played)
        items.append(game);
    return QJsonObject{{"items", items}};
}

// Stores one part of what the account says about a game it played: the impression of the whole
// game, or the marks or comment for one person in it. No event is named, and the body of a success
// is empty.
DevPartners::Answer DevPartners::rate(const QString &gameId, const QString &part, const JsonValue &body)
{
    for (QJsonObject &game : m_played) {
        if (game.value(u"id").toString() != gameId)
            continue;
        if (part == u"impression") {
            const QString impression = body["impression"].textOr({});
            // Checked before the write, so a refused impression leaves the earlier one in place.
            if (impression != u"again" && impression != u"not_my_company")
                return refused(400, QStringLiteral("bad_impression"));
            game.insert(u"impression", impression);
        } else if (part == u"feedback" || part == u"comments") {
            const QString target = body["target"].textOr({});
            QJsonArray people = game.value(u"people").toArray();
            for (qsizetype i = 0; i < people.size(); ++i) {
                QJsonObject person = people.at(i).toObject();
                if (person.value(u"id").toString() != target)
                    continue;
                if (part == u"feedback")
                    person.insert(u"marks", QJsonDocument::fromJson(body["marks"].toJsonText()).array());
                else
                    person.insert(u"comment", body["comment"].textOr({}));
                // Arrays and objects taken out of JSON are copies, so the person goes back into
                // the list here and the list back into the game below.
                people.replace(i, person);
            }
            game.insert(u"people", people);
        } else {
            // Leaves the loop over the games, so an unknown part ends in the same 404 as an
            // unknown game.
            break;
        }
        return Answer{200, QJsonObject{}, {}};
    }
    return refused(404, QStringLiteral("no_such_game"));
}

// Settles the ask of one player to the account's own room. When there is none, the list of events
// comes back empty and nothing has changed.
QStringList DevPartners::answerAsk(const QString &player, bool admitted, qint64 nowMs)
{
    for (qsizetype i = 0; i < m_asks.size(); ++i) {
        QJsonObject ask = m_asks.at(i).toObject();
        if (ask.value(u"room").toString() != m_ownRoom || ask.value(u"player").toString() != player)
            continue;
        ask.insert(u"state", admitted ? QStringLiteral("accepted") : QStringLiteral("declined"));
        // Someone admitted gets two minutes from now, in place of the time the ask had left. A
        // declined ask keeps its old time.
        if (admitted)
            ask.insert(u"until", iso(nowMs + 2 * kMinute));
        m_asks.replace(i, ask);
        return {QStringLiteral("REQUEST_CHANGED")};
    }
    return {};
}

// Three happenings take turns: the next suggestion, a new offer, and a renewed invite. A turn that
// finds nothing to do still counts, so the round goes on with the next call.
QStringList DevPartners::stepLively(qint64 nowMs)
{
    switch (m_steps++ % 3) {
    case 0:
        // From here on, an action on the card shown before is refused as "suggestion_changed".
        ++m_current;
        return {QStringLiteral("PARTNER_CHANGED")};
    case 1:
        // No new offer while offers are paused.
        if (m_pausedUntilMs && nowMs < *m_pausedUntilMs)
            return {};
        // The new offer takes the place of the old one, even one still open, and its new id makes
        // answers to the old one fail.
        m_offerId = QString::number(m_nextId++);
        m_offerState = QStringLiteral("shown");
        m_offerUntilMs = nowMs + kOfferFor;
        return {QStringLiteral("OFFER_SHOWN")};
    default: {
        // Someone asks again in a conversation whose last invite has ended.
        for (QJsonObject &invite : m_invites) {
            const QString state = invite.value(u"state").toString();
            // Invites still waiting, accepted or being played are left alone. In the starting list
            // the first to qualify is 5004, which was declined.
            if (state == u"sent" || state == u"accepted" || state == u"playing")
                continue;
            // The person who is not the account, whichever side they were on, because the new
            // invite always comes from them.
            const QString other = invite.value(u"from_id").toString() == m_me
                                      ? invite.value(u"to_id").toString()
                                      : invite.value(u"from_id").toString();
            // The new object is complete before it is assigned, so the old channel and friendship
            // can still be read here. Replacing the invite in its place keeps one per conversation
            // and the list from growing.
            invite = QJsonObject{{"id", QString::number(m_nextId++)},
                                 {"channel_id", invite.value(u"channel_id")},
                                 {"from_id", other}, {"to_id", m_me},
                                 {"game_id", kGames[m_steps % 3]}, {"at", iso(nowMs)},
                                 {"text", "One more round?"}, {"reason", "played_before"},
                                 {"state", "sent"}, {"friends", invite.value(u"friends")}};
            return {QStringLiteral("INVITE_CHANGED")};
        }
        return {};
    }
    }
}

} // namespace tarvolin
