/*
 * Reads partner documents through PartnerSnapshot and checks both the values and the path of the
 * key that a failure names. The snapshot is made from parsed JSON and the id of the signed-in
 * account, and its parts are read when an accessor is called, so a broken key throws from the
 * accessor that needs it and not from the constructor. Requests and invites are lazy sequences
 * that can fail halfway through a loop, while the suggestion is read once and kept. Constant
 * fixtures supply readable objects, which the cases extend, break or nest inside one another.
 */
#include "api/models/partner_snapshot.h"

#include "api/models/model_reading.h"
#include "json_fields.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvolin {

namespace {

// Reviews are marked as mine by comparing their author with this id.
const QString kMe = QStringLiteral("1");

// The text and the parsed value are temporaries that end with this statement, so the tests rely on
// the snapshot itself keeping what its accessors read later.
PartnerSnapshot snapshot(const JsonFields &document)
{
    return PartnerSnapshot(JsonValue::parse(document.text()), kMe);
}

// Walks a lazy sequence to its end so that the items can be counted and indexed. If the iteration
// throws, the items gathered so far are lost with the local vector, which is why the test of
// broken elements uses loops of its own.
template<typename T>
std::vector<T> all(const LazySequence<T> &sequence)
{
    std::vector<T> result;
    for (const T &item : sequence)
        result.push_back(item);
    return result;
}

// The optional store, terms_accepted and unknown_fit are left out; the tests add them where they
// matter.
const JsonFields kAsk = {
    {"room", R"("50")"},
    {"player", R"("2")"},
    {"name", R"("Bob")"},
    {"until", R"("2026-01-02T03:04:05Z")"},
    {"state", R"("sent")"},
};
const JsonFields kInvite = {
    {"id", R"("60")"},
    {"channel_id", R"("61")"},
    {"from_id", R"("1")"},
    {"to_id", R"("2")"},
    {"game_id", R"("42")"},
    {"at", R"("2026-01-02T03:04:05Z")"},
    {"state", R"("accepted")"},
};
// There is no author, so this review is nobody's until a case adds one.
const JsonFields kReview = {
    {"id", R"("70")"},
    {"name", R"("Cid")"},
    {"text", R"("fun")"},
    {"published_at", R"("2025-06-01T10:00:00Z")"},
};
// The id alone is enough for a game to be read, just as the three keys of kCurrent are enough for
// a suggestion.
const JsonFields kGame = {{"game_id", R"("42")"}};
const JsonFields kCurrent = {{"id", R"("80")"}, {"player_id", R"("2")"}, {"name", R"("Bob")"}};
// The revision is a bare number since it is read as an integer, unlike the ids, which are text.
const JsonFields kTeam = {
    {"id", R"("40")"},
    {"room_id", R"("41")"},
    {"game_id", R"("42")"},
    {"revision", "3"},
};

TEST(PartnerSnapshot, AnEmptyDocumentHoldsNothing)
{
    // Missing lists read as empty sequences and missing single parts as none. The settings are the
    // exception and have to be given even in this smallest document.
    const PartnerSnapshot s = snapshot({{"settings", "{}"}});
    EXPECT_TRUE(all(s.requests()).empty());
    EXPECT_TRUE(all(s.invites()).empty());
    EXPECT_FALSE(s.current());
    EXPECT_FALSE(s.team());
    EXPECT_FALSE(s.until());
    EXPECT_FALSE(s.pausedUntil());
    EXPECT_TRUE(s.settings().isObject());
    // Missing settings and settings of another kind fail with the same path, so the path alone
    // does not tell the two apart.
    EXPECT_EQ(failurePath([] { snapshot({}).settings(); }), "settings");
    EXPECT_EQ(failurePath([] { snapshot({{"settings", "[]"}}).settings(); }), "settings");
}

TEST(PartnerSnapshot, ReadsTimesAsLocal)
{
    const PartnerSnapshot s =
        snapshot({{"now_until", R"("2026-01-02T03:04:05Z")"}, {"paused_until", "null"}});
    ASSERT_TRUE(s.until());
    // The value is held in local time, yet converting it back must give the instant in the
    // document. Checking both lets the test pass in whatever zone it runs.
    EXPECT_EQ(s.until()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(model::isoTime(*s.until()), QStringLiteral("2026-01-02T03:04:05.000Z"));
    // An explicit null counts as no pause, while text that is not a time fails, as the next check
    // shows.
    EXPECT_FALSE(s.pausedUntil());
    EXPECT_EQ(failurePath([] { snapshot({{"paused_until", R"("soon")"}}).pausedUntil(); }),
              "paused_until");
}

TEST(PartnerSnapshot, ReadsRequestsAndSkipsJoinedOnes)
{
    // The joined element has none of the keys a request needs. It must be skipped by its state
    // before those are read, or the iteration would fail there.
    const std::string asks = jsonList({
        kAsk.with("store", R"("steam")").with("terms_accepted", "true").text(),
        R"({"state":"joined"})",
        kAsk.with("store", R"("")").with("unknown_fit", R"("yes")").with("state", R"("stopped")").text(),
    });
    const PartnerSnapshot s = snapshot({{"asks", asks}});
    const auto requests = all(s.requests());
    // Three elements less the joined one leave two, so index 1 below is the third element of the
    // document.
    ASSERT_EQ(requests.size(), 2u);
    const PartnerSnapshot::Request &first = requests[0];
    EXPECT_EQ(first.room, QStringLiteral("50"));
    EXPECT_EQ(first.player, QStringLiteral("2"));
    EXPECT_EQ(first.name, QStringLiteral("Bob"));
    EXPECT_EQ(first.ask.until.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(model::isoTime(first.ask.until), QStringLiteral("2026-01-02T03:04:05.000Z"));
    EXPECT_EQ(first.ask.store, QStringLiteral("steam"));
    EXPECT_TRUE(first.ask.termsAccepted);
    EXPECT_FALSE(first.ask.unknownFit);
    EXPECT_EQ(first.ask.state, AskState::Sent);
    EXPECT_FALSE(requests[1].ask.store);
    // The document has the text yes here. Only a real true would count, and other kinds read as
    // false without failing.
    EXPECT_FALSE(requests[1].ask.unknownFit);
    EXPECT_EQ(requests[1].ask.state, AskState::Stopped);
}

// A broken element fails the iteration where it stands, after the ones before it.
TEST(PartnerSnapshot, SequencesFailAtTheBrokenElement)
{
    // Each list has a readable element first and a broken one second, so both the index in the
    // path and the items already delivered can be checked.
    const PartnerSnapshot s = snapshot({
        {"asks", jsonList({kAsk.text(), kAsk.without("until").text()})},
        {"invites", jsonList({kInvite.text(), kInvite.with("state", "7").text()})},
    });
    // Filled from inside the loops, so it keeps what was delivered before each exception.
    std::vector<QString> produced;
    const std::string asks = failurePath([&] {
        for (const auto &request : s.requests())
            produced.push_back(request.room);
    });
    EXPECT_EQ(asks, "asks[1].until");
    const std::string invites = failurePath([&] {
        for (const auto &invite : s.invites())
            produced.push_back(invite.id);
    });
    // A state of the wrong kind, here the number 7, is a failure. Text that is merely an unknown
    // state drops the record instead.
    EXPECT_EQ(invites, "invites[1].state");
    // 50 is the room of the first ask and 60 the id of the first invite; the broken elements after
    // them added nothing.
    EXPECT_EQ(produced, (std::vector<QString>{QStringLiteral("50"), QStringLiteral("60")}));
}

TEST(PartnerSnapshot, ReadsInvites)
{
    const JsonFields full = kInvite.with("text", R"("gg?")")
                                .with("reason", R"("busy")")
                                .with("after_id", R"("59")")
                                .with("friends", "true")
                                .with("state", R"("finished")");
    // The plain invite stands beside the full one to show that optional keys do not carry over
    // from one element to another and that document order is kept.
    const PartnerSnapshot s = snapshot({{"invites", jsonList({kInvite.text(), full.text()})}});
    const auto invites = all(s.invites());
    ASSERT_EQ(invites.size(), 2u);
    const PlayInvite &plain = invites[0];
    EXPECT_EQ(plain.channelId, QStringLiteral("61"));
    EXPECT_EQ(plain.fromId, QStringLiteral("1"));
    EXPECT_EQ(plain.toId, QStringLiteral("2"));
    EXPECT_EQ(plain.gameId, QStringLiteral("42"));
    EXPECT_EQ(plain.at.timeSpec(), Qt::LocalTime);
    // A missing text becomes an empty string, while a missing reason or afterId has no value.
    EXPECT_TRUE(plain.text.isEmpty());
    EXPECT_FALSE(plain.reason || plain.afterId);
    EXPECT_EQ(plain.state, InviteState::Accepted);
    EXPECT_FALSE(plain.friends || plain.busy || plain.failed);
    EXPECT_EQ(invites[1].text, QStringLiteral("gg?"));
    EXPECT_EQ(invites[1].reason, QStringLiteral("busy"));
    EXPECT_EQ(invites[1].afterId, QStringLiteral("59"));
    EXPECT_TRUE(invites[1].friends);
    EXPECT_EQ(invites[1].state, InviteState::Finished);
}

// A partner document whose only ask or invite is `item`.
std::string asks(const JsonFields &item)
{
    return JsonFields{{"asks", item.listed()}}.text();
}
std::string invites(const JsonFields &item)
{
    return JsonFields{{"invites", item.listed()}}.text();
}

// The path goes as deep as the fault: a list of the wrong kind gives asks, a wrong element
// asks[0], and a wrong key inside it asks[0].room. Optional keys such as store are checked once
// present. An unknown state name has no row here because it does not fail.
const BadJson kBadSequences[] = {
    {"asks_object", JsonFields{{"asks", "{}"}}.text(), "asks"},
    {"ask_text", JsonFields{{"asks", R"(["50"])"}}.text(), "asks[0]"},
    {"ask_no_room", asks(kAsk.without("room")), "asks[0].room"},
    {"ask_name_number", asks(kAsk.with("name", "5")), "asks[0].name"},
    {"ask_until_unreadable", asks(kAsk.with("until", R"("soon")")), "asks[0].until"},
    {"ask_store_number", asks(kAsk.with("store", "1")), "asks[0].store"},
    {"ask_no_state", asks(kAsk.without("state")), "asks[0].state"},
    {"invite_no_channel", invites(kInvite.without("channel_id")), "invites[0].channel_id"},
    {"invite_game_number", invites(kInvite.with("game_id", "42")), "invites[0].game_id"},
    {"invite_no_at", invites(kInvite.without("at")), "invites[0].at"},
    {"invite_text_number", invites(kInvite.with("text", "1")), "invites[0].text"},
    {"invite_reason_list", invites(kInvite.with("reason", "[]")), "invites[0].reason"},
    {"invite_state_null", invites(kInvite.with("state", "null")), "invites[0].state"},
};

TEST(PartnerSnapshot, LeavesOutARecordInAStateItDoesNotKnow)
{
    // The record with the unknown state comes first in both lists, so the iteration has to carry
    // on past it to reach the readable one. Sent with a capital is unknown because names match
    // exactly.
    const JsonFields document{
        {"asks", "[" + kAsk.with("state", R"("Sent")").text() + "," + kAsk.text() + "]"},
        {"invites", "[" + kInvite.with("state", R"("paused")").text() + "," + kInvite.text() + "]"}};
    const PartnerSnapshot s = snapshot(document);
    EXPECT_EQ(all(s.requests()).size(), 1u);
    EXPECT_EQ(all(s.invites()).size(), 1u);
}

class PartnerSequencesMalformed : public testing::TestWithParam<BadJson> {};

TEST_P(PartnerSequencesMalformed, FailNamingTheKey)
{
    expectFormatError(GetParam(), [](const JsonValue &v) {
        const PartnerSnapshot s(v, kMe);
        // Asking for the sequence alone would not visit the elements; all() walks them and so
        // brings out the failure. Both lists are walked for every case, and the one missing from
        // the document is simply empty.
        all(s.requests());
        all(s.invites());
    });
}

INSTANTIATE_TEST_SUITE_P(Partner, PartnerSequencesMalformed, testing::ValuesIn(kBadSequences),
                         CaseName());

struct OfferCase {
    const char *name;
    std::string offer;   // raw JSON of "offer", or empty to leave it out
    bool team;           // a team was offered
    const char *path;    // the key a failure names, or nullptr
};

// The room decides whether there is a team: without one, or with null, the answer is none and no
// error. Once a room is given the other keys count, so a missing revision fails at
// offer.team.revision. Null is accepted for the offer and for the team, but text or a number in
// their place is an error.
const OfferCase kOffers[] = {
    {"absent", "", false, nullptr},
    {"null", "null", false, nullptr},
    {"no_team", R"({"why":["near"]})", false, nullptr},
    {"team_null", R"({"team":null})", false, nullptr},
    {"team_without_room", R"({"team":)" + kTeam.without("room_id").text() + "}", false, nullptr},
    {"team_room_null", R"({"team":)" + kTeam.with("room_id", "null").text() + "}", false, nullptr},
    {"team", R"({"team":)" + kTeam.text() + "}", true, nullptr},
    {"offer_text", R"("team")", false, "offer"},
    {"team_number", R"({"team":5})", false, "offer.team"},
    {"team_no_revision", R"({"team":)" + kTeam.without("revision").text() + "}", false,
     "offer.team.revision"},
};

class PartnerOffers : public testing::TestWithParam<OfferCase> {};

TEST_P(PartnerOffers, GiveATeamOnlyWithARoom)
{
    const OfferCase &c = GetParam();
    // An empty entry must leave the key out altogether, since a key without a value would not be
    // valid JSON.
    const PartnerSnapshot s = snapshot(c.offer.empty() ? JsonFields{} : JsonFields{{"offer", c.offer}});
    if (c.path) {
        EXPECT_EQ(failurePath([&] { s.team(); }), c.path);
        EXPECT_EQ(failurePath([&] { s.team(); }), c.path) << "a failure is not kept as none";
        // A case that fails has no team to compare.
        return;
    }
    // Must be an ASSERT, because the lines below dereference the team.
    ASSERT_EQ(bool(s.team()), c.team);
    if (c.team) {
        EXPECT_EQ(s.team()->id, QStringLiteral("40"));
        EXPECT_EQ(s.team()->revision, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Partner, PartnerOffers, testing::ValuesIn(kOffers), CaseName());

TEST(PartnerSnapshot, ReadsTheSuggestion)
{
    // Sets most keys but leaves out hours, company, talk, message, for_player and visible_count,
    // so their defaults are seen in the same read. The second game carries only its id for the
    // same reason.
    const JsonFields current =
        kCurrent.with("avatar_url", R"("https://x/b.png")")
            .with("days", R"("weekends")")
            .with("zone", R"("+03:00")")
            .with("for_viewer", R"(["near","same games"])")
            .with("time", R"([{"days":[5,6],"from":18,"to":23},{}])")
            .with("common_count", "2")
            .with("can_write", "true")
            .with("language", R"("ru")")
            .with("languages", R"(["ru","en"])")
            .with("games",
                  "[" + kGame.with("common", "true").with("minutes", "90").with("role", R"("support")")
                            .with("week", "[[[18,20],[21,23]],[]]").with("review_count", "2")
                            .with("reviews", "[" + kReview.with("author", R"("1")").with("likes", "4")
                                                       .with("liked", "true").text()
                                                 + "," + kReview.text() + "]")
                            .text()
                      + "," + kGame.with("game_id", R"("43")").text() + "]");
    const PartnerSnapshot s = snapshot({{"current", current.text()}});
    ASSERT_TRUE(s.current());
    // This reference points at the object held by the snapshot, so s has to outlive it. The
    // address check at the end confirms that a later call does not replace that object.
    const Suggestion &g = *s.current();
    EXPECT_EQ(g.id, QStringLiteral("80"));
    EXPECT_EQ(g.playerId, QStringLiteral("2"));
    EXPECT_EQ(g.name, QStringLiteral("Bob"));
    EXPECT_EQ(g.avatarUrl, QStringLiteral("https://x/b.png"));
    EXPECT_EQ(g.days, QStringLiteral("weekends"));
    EXPECT_EQ(g.zone, QStringLiteral("+03:00"));
    EXPECT_FALSE(g.hours || g.company || g.talk || g.message);
    EXPECT_EQ(g.forViewer, (QStringList{QStringLiteral("near"), QStringLiteral("same games")}));
    EXPECT_TRUE(g.forPlayer.isEmpty());
    ASSERT_EQ(g.time.size(), 2);
    EXPECT_EQ(g.time[0].days, (QList<std::int64_t>{5, 6}));
    EXPECT_EQ(g.time[0].from, 18);
    EXPECT_EQ(g.time[0].to, 23);
    // The second window was an empty object: it is kept in the list, with no days and zeros for
    // both ends.
    EXPECT_TRUE(g.time[1].days.isEmpty());
    EXPECT_EQ(g.time[1].from, 0);
    EXPECT_EQ(g.time[1].to, 0);
    EXPECT_EQ(g.commonCount, 2);
    EXPECT_EQ(g.visibleCount, 0);
    EXPECT_TRUE(g.canWrite);

    ASSERT_EQ(g.games.size(), 2);
    const PartnerGame &game = g.games[0];
    EXPECT_EQ(game.gameId, QStringLiteral("42"));
    EXPECT_TRUE(game.common);
    EXPECT_EQ(game.minutes, 90);
    EXPECT_EQ(game.role, QStringLiteral("support"));
    EXPECT_FALSE(game.source);
    ASSERT_EQ(game.week.size(), 2);
    // The week is a list of days and a day is a list of pairs. [[[18,20],[21,23]],[]] is therefore
    // two days, the first with two pairs and the second with none.
    EXPECT_EQ(game.week[0], (PartnerGame::Day{{18, 20}, {21, 23}}));
    EXPECT_TRUE(game.week[1].isEmpty());
    EXPECT_EQ(game.reviewCount, 2);
    ASSERT_EQ(game.reviews.size(), 2);
    // The author of the first review equals kMe. The second has no author, so it is not mine, and
    // its likes fall back to 0.
    EXPECT_TRUE(game.reviews[0].mine);
    EXPECT_EQ(game.reviews[0].likes, 4);
    EXPECT_TRUE(game.reviews[0].liked);
    EXPECT_EQ(game.reviews[0].publishedAt.timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(game.reviews[1].mine);
    EXPECT_EQ(game.reviews[1].likes, 0);
    EXPECT_FALSE(game.reviews[1].liked);

    const PartnerGame &bare = g.games[1];
    EXPECT_FALSE(bare.common || bare.minutes || bare.role);
    EXPECT_TRUE(bare.week.isEmpty() && bare.reviews.isEmpty());
    EXPECT_EQ(bare.reviewCount, 0);

    EXPECT_EQ(&*s.current(), &g) << "read once and kept";
}

// A review is mine only when its author is exactly the signed-in account.
TEST(PartnerSnapshot, MarksOnlyMyReviews)
{
    // The strings are raw JSON: the quoted 1 is text, the bare 1 is a number, and nullptr leaves
    // the key out. The number is neither a match nor an error.
    for (const auto &[author, mine] : std::vector<std::pair<const char *, bool>>{
             {R"("1")", true}, {R"("2")", false}, {"1", false}, {"null", false}, {nullptr, false}}) {
        const JsonFields review = author ? kReview.with("author", author) : kReview;
        const JsonFields current = kCurrent.with("games", kGame.with("reviews", review.listed()).listed());
        const PartnerSnapshot s = snapshot({{"current", current.text()}});
        // The loop is a single test, so the author is added to the message to tell which round
        // failed.
        EXPECT_EQ(s.current()->games[0].reviews[0].mine, mine) << (author ? author : "absent");
    }
}

// A partner document whose suggestion, or its one game, or that game's one review has `key`
// changed to the raw JSON `value`.
std::string currentWith(const std::string &key, const std::string &value)
{
    return JsonFields{{"current", kCurrent.with(key, value).text()}}.text();
}
std::string gameWith(const std::string &key, const std::string &value)
{
    // Each helper wraps the next level in a list of one. A review passed to reviewWith therefore
    // ends up at current.games[0].reviews[0], the prefix that the table below expects.
    return currentWith("games", kGame.with(key, value).listed());
}
std::string reviewWith(const JsonFields &review)
{
    return gameWith("reviews", review.listed());
}

// Integer keys refuse any real number, so 2.0 fails as surely as 1.5. Each level of nesting in the
// week adds an index: in [[[18,20.5]]] the fault is the second number of the first pair of the
// first day, at week[0][0][1]. A pair with only one number fails as a whole, at week[0][0].
const BadJson kBadCurrent[] = {
    {"current_text", JsonFields{{"current", R"("80")"}}.text(), "current"},
    {"no_id", JsonFields{{"current", kCurrent.without("id").text()}}.text(), "current.id"},
    {"player_null", currentWith("player_id", "null"), "current.player_id"},
    {"hours_number", currentWith("hours", "20"), "current.hours"},
    {"for_player_number", currentWith("for_player", "[1]"), "current.for_player[0]"},
    {"window_text", currentWith("time", R"(["evenings"])"), "current.time[0]"},
    {"window_day_text", currentWith("time", R"([{"days":["mon"]}])"), "current.time[0].days[0]"},
    {"window_from_real", currentWith("time", R"([{"from":1.5}])"), "current.time[0].from"},
    {"common_count_real", currentWith("common_count", "2.0"), "current.common_count"},
    {"language_number", currentWith("language", "7"), "current.language"},
    {"languages_number", currentWith("languages", R"(["ru",7])"), "current.languages[1]"},
    {"game_text", currentWith("games", R"(["42"])"), "current.games[0]"},
    {"game_no_id", currentWith("games", "[{}]"), "current.games[0].game_id"},
    {"game_minutes_real", gameWith("minutes", "1.5"), "current.games[0].minutes"},
    {"game_week_object", gameWith("week", "{}"), "current.games[0].week"},
    {"game_day_null", gameWith("week", "[null]"), "current.games[0].week[0]"},
    {"game_pair_short", gameWith("week", "[[[18]]]"), "current.games[0].week[0][0]"},
    {"game_pair_real", gameWith("week", "[[[18,20.5]]]"), "current.games[0].week[0][0][1]"},
    {"game_review_count_text", gameWith("review_count", R"("2")"), "current.games[0].review_count"},
    {"review_no_published_at", reviewWith(kReview.without("published_at")),
     "current.games[0].reviews[0].published_at"},
    {"review_likes_text", reviewWith(kReview.with("likes", R"("4")")),
     "current.games[0].reviews[0].likes"},
};

class PartnerCurrentMalformed : public testing::TestWithParam<BadJson> {};

TEST_P(PartnerCurrentMalformed, FailsNamingTheKeyEveryTime)
{
    expectFormatError(GetParam(), [](const JsonValue &v) {
        const PartnerSnapshot s(v, kMe);
        // a failed read is not kept: the second call fails the same way
        EXPECT_THROW(s.current(), FormatError);
        // EXPECT_THROW has swallowed the first exception. This one leaves the function and reaches
        // the helper, so the path that is compared comes from the second read.
        s.current();
    });
}

INSTANTIATE_TEST_SUITE_P(Partner, PartnerCurrentMalformed, testing::ValuesIn(kBadCurrent),
                         CaseName());

TEST(PartnerSnapshot, StringsReadTextLists)
{
    // strings() works on any object and needs no snapshot. The paths start at that object, which
    // is the root here, so the failure is named bad[1] with nothing in front.
    const JsonValue offer = JsonValue::parse(R"({"why":["near","same games"],"bad":["near",1]})");
    EXPECT_EQ(PartnerSnapshot::strings(offer, "why"),
              (QStringList{QStringLiteral("near"), QStringLiteral("same games")}));
    EXPECT_TRUE(PartnerSnapshot::strings(offer, "missing").isEmpty());
    // One element of the wrong kind fails the whole list; the readable text before it is not
    // returned.
    EXPECT_EQ(failurePath([&] { PartnerSnapshot::strings(offer, "bad"); }), "bad[1]");
}

} // namespace

} // namespace tarvolin
