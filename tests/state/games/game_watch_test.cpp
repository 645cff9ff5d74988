// The running-game watch over a scripted host and the fake backend, on a fed clock: what each pass
// reports and when, which game wins, what privacy and hidden names change, the rules, the
// resolution and its question, and passes that overlap.
#include "state/games/game_watch.h"

#include "fed_clock.h"
#include "started_task.h"

#include "api/api.h"
#include "channels/method_channel.h"
#include "platform/memory_secure_store.h"
#include "state/games/game_data.h"
#include "state/games/game_rules.h"
#include "state/latch.h"
#include "state/preferences/preferences.h"

#include "support/async.h"
#include "support/fake_backend.h"
#include "support/log_capture.h"
#include "support/named_cases.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;

// 2026-05-01 11:00 UTC, an hour before the clock's start.
constexpr qint64 kHourAgo = 1777633200000;

// One running executable as the host describes it. The defaults give an unfocused game started at
// 11:00, so two default entries tie on both focus and time. The pairs in more follow the three
// standard ones and carry store data such as steam_app.
ChannelValue entry(const char *exe, qint64 started = kHourAgo, bool focused = false,
                   ChannelValue::Map more = {})
{
    ChannelValue::Map map{{"exe", exe}, {"started", started}, {"focused", focused}};
    map.append(more);
    return map;
}

// Plays the host and the server around one watch. A call of pass() makes the watch ask the host
// over the messenger, the handler answers with running, and the resulting heartbeat lands in the
// backend, where beats() finds it. Time stands still unless a test advances the clock, so
// consecutive passes happen at the same instant.
class Watch : public testing::Test
{
protected:
    Watch()
    {
        // The arguments and the count are recorded before a possible hold, so a test can see that
        // a scan has begun while its answer is still outstanding.
        m_host.setHandler([this](QString, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
            wanted = arguments;
            ++scans;
            if (hold) {
                // The latch is moved out of hold before the wait, so one scan is held and the next
                // goes straight through. The local copy keeps the latch alive while the coroutine
                // is suspended.
                const std::shared_ptr<Latch> wait = hold;
                hold.reset();
                co_await wait->wait();
            }
            // The list is read after the wait: a held scan answers with what running contains at
            // its release, not at its start.
            co_return MethodAnswer::success(running);
        });
        // Standing replies for the common case. Tests replace them with on(), or put a single
        // answer in front of them with once().
        backend.on("PUT", "/api/v1/me/game", FakeReply::raw(204));
        backend.on("GET", "/api/v1/game-rules", FakeReply::json(200, R"({"revision":"r0","rules":[]})"));
        backend.on("GET", "/api/v1/games/730001", FakeReply::json(200, R"({"id":"730001","titles":{"ru":"Ночной рейд","en":"Night Raid"}})"));
        backend.on("GET", "/api/v1/games/730002", FakeReply::json(200, R"({"id":"730002","titles":{"en":"Harbor Lights"}})"));
    }

    void pass() { runTask(watch.look()); }
    void removeHost() { m_host.setHandler({}); }
    QList<QByteArray> beats() const
    {
        QList<QByteArray> bodies;
        for (const FakeRequest &request : backend.requestsTo("PUT", "/api/v1/me/game"))
            bodies.append(request.body);
        return bodies;
    }
    // "none" cannot be mistaken for "{}", which is a real report that no game is shown.
    QByteArray lastBeat() const { return beats().isEmpty() ? QByteArray("none") : beats().last(); }
    // Takes the rule objects as comma-separated JSON without the brackets, and returns once the
    // watch has them.
    void rules(const QByteArray &list)
    {
        backend.on("GET", "/api/v1/game-rules", FakeReply::json(200, R"({"revision":"r1","rules":[)" + list + "]}"));
        // Past the wait after the download of the first pass.
        clock.advance(GameRules::kEvery);
        // Run to its end here, so the next pass already works with the new rules.
        runTask(watch.rules().update());
    }

    // The order of the members matters: the API needs the backend's address, the catalog needs the
    // API and the clock, and the watch needs all of them. Destruction runs the other way, so the
    // watch goes before what it refers to.
    FakeBackend backend;
    Api api{backend.baseUrl(), std::nullopt};
    FedClock clock;
    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    bool showGame = true;
    bool recordPlay = true;
    GameData catalog{api, clock};
    Messenger messenger;
    ChannelValue::List running;
    ChannelValue wanted;
    int scans = 0;
    std::shared_ptr<Latch> hold;   // the next scan waits for it
    // The two lambdas read the flags at each call, so a test can change them after the watch has
    // been built.
    GameWatch watch{api, preferences, [this] { return showGame; }, catalog,
                    [this] { return recordPlay; }, messenger, clock};

private:
    MethodChannel m_host{"tarvolin/games", messenger};
};

// Compared byte for byte, so the order of the members and the milliseconds in the time are part of
// the expectation.
const QByteArray kValheim = R"({"name":"Valheim","started_at":"2026-05-01T11:00:00.000Z"})";

TEST_F(Watch, ReportsNothingOnceThenAGameEverySixtySeconds)
{
    pass();
    pass();
    // The second pass found the same nothing and sent no second "{}".
    EXPECT_EQ(beats(), QList<QByteArray>{"{}"});
    running = {entry("valheim.exe")};
    pass();
    EXPECT_EQ(lastBeat(), kValheim);
    ASSERT_TRUE(watch.current());
    EXPECT_EQ(watch.current()->name, u"Valheim");
    // The interval counts from the last heartbeat: at 59 s the total stays at two, the "{}" and
    // the first Valheim, and at 60 s the third goes out.
    clock.advance(59s);
    pass();
    EXPECT_EQ(beats().size(), 2);
    clock.advance(1s);
    pass();
    EXPECT_EQ(beats().size(), 3);
    // The built-in table and the rules' executables are what the host is asked about.
    ASSERT_TRUE(wanted.isList());
    EXPECT_EQ(wanted.list().first(), ChannelValue("cs2.exe"));
    // The rule list is empty here, so this number is that of the built-in table alone and has to
    // follow it when executables are added or removed.
    EXPECT_EQ(wanted.list().size(), 144);
}

TEST_F(Watch, SendsAgainAfterAFailedHeartbeat)
{
    running = {entry("valheim.exe")};
    // Refuses the first heartbeat; the next one gets the standing 204. The clock does not move, so
    // the second send is due to the failure and not to the sixty seconds. After the accepted one,
    // the third pass stays silent.
    backend.once("PUT", "/api/v1/me/game", FakeReply::json(503, R"({"error":"unavailable"})"));
    pass();
    pass();
    EXPECT_EQ(beats(), (QList<QByteArray>{kValheim, kValheim}));
    pass();
    EXPECT_EQ(beats().size(), 2);
}

TEST_F(Watch, AChangedStartTimeAloneSendsWithoutNotifying)
{
    running = {entry("valheim.exe")};
    pass();
    int changes = 0;
    // Connected after the first pass, so the appearance of the game is not counted.
    QObject::connect(&watch, &GameWatch::changed, &watch, [&] { ++changes; });
    // One minute earlier, 10:59 instead of 11:00. The server gets the new time at once, while
    // current() keeps the old one, so views have nothing to redraw.
    running = {entry("valheim.exe", kHourAgo - 60'000)};
    pass();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(watch.current()->since, QDateTime::fromMSecsSinceEpoch(kHourAgo));
    EXPECT_EQ(lastBeat(), R"({"name":"Valheim","started_at":"2026-05-01T10:59:00.000Z"})");
}

struct PrivacyCase
{
    const char *name;
    bool showGame;
    bool recordPlay;
    bool hiddenName;
    bool remembered;   // the executable is a catalog game by the user's choice
    const char *beat;
};

// With the name allowed, the report carries it, and the id too if one is known. Without it, the id
// goes out marked hidden, provided that playing is recorded and an id exists; otherwise the report
// is "{}". A hidden name acts like showGame off for that one game, as hidden_name shows with both
// flags on.
const PrivacyCase kPrivacy[] = {
    {"visible", true, true, false, false, R"({"name":"Valheim","started_at":"2026-05-01T11:00:00.000Z"})"},
    {"visible_with_id", true, false, false, true, R"({"name":"Night Raid","game_id":"730001","started_at":"2026-05-01T11:00:00.000Z"})"},
    {"hidden_with_id", false, true, false, true, R"({"game_id":"730001","started_at":"2026-05-01T11:00:00.000Z","hidden":true})"},
    {"hidden_title_only", false, true, false, false, "{}"},
    {"hidden_name", true, true, true, true, R"({"game_id":"730001","started_at":"2026-05-01T11:00:00.000Z","hidden":true})"},
    {"nothing_recorded", false, false, false, true, "{}"},
};

class Privacy : public Watch, public testing::WithParamInterface<PrivacyCase> {};

TEST_P(Privacy, DecidesTheFormOfTheReport)
{
    const PrivacyCase &c = GetParam();
    showGame = c.showGame;
    recordPlay = c.recordPlay;
    if (c.remembered)
        preferences.setGameChoice("valheim.exe", "730001");
    // Hiding goes by the name shown. A remembered choice turns valheim.exe into Night Raid, so
    // hiding "Valheim" would not match there.
    if (c.hiddenName)
        preferences.setGameHidden(c.remembered ? "Night Raid" : "Valheim", true);
    running = {entry("valheim.exe")};
    pass();
    EXPECT_EQ(lastBeat(), c.beat);
    // What the views show does not depend on privacy.
    EXPECT_TRUE(watch.current());
}

INSTANTIATE_TEST_SUITE_P(GameWatch, Privacy, testing::ValuesIn(kPrivacy), CaseName());

struct ChoiceCase
{
    const char *name;
    ChannelValue::List running;
    const char16_t *winner;
};

// Focus comes first, then the earlier start, then the host's order. In focus_wins the loser
// started a second earlier; in earlier_start_wins one millisecond decides. In the last case
// notes.exe has both the focus and by far the earliest start, yet is passed over because no table
// or rule knows it.
const ChoiceCase kChoices[] = {
    {"focus_wins", {entry("cs2.exe", kHourAgo - 1000), entry("valheim.exe", kHourAgo, true)}, u"Valheim"},
    {"earlier_start_wins", {entry("cs2.exe", kHourAgo), entry("valheim.exe", kHourAgo - 1)}, u"Valheim"},
    {"host_order_on_a_tie", {entry("cs2.exe"), entry("valheim.exe")}, u"Counter-Strike 2"},
    {"unknown_executables_are_skipped", {entry("notes.exe", 1, true), entry("valheim.exe")}, u"Valheim"},
};

class Choices : public Watch, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, PickOneGame)
{
    running = GetParam().running;
    pass();
    ASSERT_TRUE(watch.current());
    EXPECT_EQ(watch.current()->name, QString::fromUtf16(GetParam().winner));
}

INSTANTIATE_TEST_SUITE_P(GameWatch, Choices, testing::ValuesIn(kChoices), CaseName());

TEST_F(Watch, KeepsAFirstSeenTimeWhileTheGameRunsAndTakesANewOneAfterAGap)
{
    // A start of 0 means that the host has no time to give, so the watch uses the moment it first
    // saw the executable.
    running = {entry("valheim.exe", 0)};
    pass();
    const QDateTime first = watch.current()->since;
    EXPECT_EQ(first, clock.now());
    clock.advance(10s);
    // cs2.exe has no time either and is first seen ten seconds after valheim.exe.
    running = {entry("valheim.exe", 0), entry("cs2.exe", 0)};
    pass();
    // Seen earlier, so it stays the choice.
    EXPECT_EQ(watch.current()->name, u"Valheim");
    EXPECT_EQ(watch.current()->since, first);
    // One pass without the game is enough to forget when it was first seen. The next sighting, ten
    // seconds on, counts as a new start.
    running = {};
    pass();
    EXPECT_FALSE(watch.current());
    clock.advance(10s);
    running = {entry("valheim.exe", 0)};
    pass();
    EXPECT_EQ(watch.current()->since, clock.now());
}

TEST_F(Watch, SkipsOnlyTheTimeOfAnEntryOutOfRange)
{
    // The largest 64-bit number is no usable date, so valheim.exe loses its time but stays in the
    // list. The fraction of the second entry is cut off, which gives 11:00 exactly and makes it
    // the earlier game. The third has a number for its name and must not spoil the others.
    running = {entry("valheim.exe", std::numeric_limits<qint64>::max()),
               ChannelValue::Map{{"exe", "cs2.exe"}, {"started", 1777633200000.9}}, ChannelValue::Map{{"exe", 5}}};
    pass();
    ASSERT_TRUE(watch.current());
    EXPECT_EQ(watch.current()->name, u"Counter-Strike 2");
    EXPECT_EQ(watch.current()->since, QDateTime::fromMSecsSinceEpoch(kHourAgo));
}

TEST_F(Watch, NeverReportsAnIgnoredExecutableAndTakesRuleGamesFromALaterPass)
{
    running = {entry("valheim.exe"), entry("raid.exe")};
    pass();
    EXPECT_EQ(watch.current()->name, u"Valheim");
    // The first rule takes away a game of the built-in table, the second adds an executable which
    // that table lacks.
    rules(R"({"id":"v","executable":"valheim.exe","role":"ignore"},{"id":"r","executable":"raid.exe","role":"game","game_id":"730001"})");
    pass();
    // Checked separately because the scripted host returns running whatever it was asked for.
    EXPECT_TRUE(wanted.list().contains(ChannelValue("raid.exe")));
    ASSERT_TRUE(watch.current());
    EXPECT_EQ(watch.current()->name, u"Night Raid");
    EXPECT_EQ(watch.current()->gameId, u"730001");
    EXPECT_EQ(lastBeat(), R"({"name":"Night Raid","game_id":"730001","started_at":"2026-05-01T11:00:00.000Z"})");
}

TEST_F(Watch, AsksWhichGameOfAnAmbiguousAnswerAndTakesTheAnswer)
{
    // Two rules give the same executable to different games, so the rules cannot decide and the
    // server is asked.
    rules(R"({"id":"a","executable":"raid.exe","role":"game","game_id":"730001"},{"id":"b","executable":"raid.exe","role":"game","game_id":"730002"})");
    backend.on("POST", "/api/v1/game-resolution", FakeReply::json(200, R"({"status":"ambiguous","candidates":[{"id":"730001","name":"Night Raid"},{"id":"730002","name":"Harbor Lights"}]})"));
    running = {entry("raid.exe")};
    pass();
    ASSERT_TRUE(watch.question());
    EXPECT_EQ(watch.question()->exe, u"raid.exe");
    EXPECT_EQ(watch.question()->candidates.size(), 2);
    // raid.exe is not in the built-in table, so there is no name to show until the user has
    // chosen.
    EXPECT_FALSE(watch.current());
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").first().body, R"({"os":"windows","executable":"raid.exe"})");
    // An open question stays as it is, and a further pass does not send the resolution request
    // again.
    pass();
    EXPECT_TRUE(watch.question());
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").size(), 1);
    // No pass follows: answer() stores the choice, closes the question and brings current() up to
    // date by itself.
    runTask(watch.answer("raid.exe", QStringLiteral("730002")));
    EXPECT_FALSE(watch.question());
    EXPECT_EQ(preferences.gameChoices().value("raid.exe"), u"730002");
    ASSERT_TRUE(watch.current());
    EXPECT_EQ(watch.current()->name, u"Harbor Lights");
}

TEST_F(Watch, AnAnswerOfNoneEndsTheQuestionForTheWatchsLife)
{
    backend.on("POST", "/api/v1/game-resolution", FakeReply::json(200, R"({"status":"ambiguous","candidates":[{"id":"730001","name":"Night Raid"}]})"));
    // The host's steam_app turns into an installation with the provider "steam" in the request.
    running = {entry("valheim.exe", kHourAgo, false, {{"steam_app", "892970"}})};
    pass();
    ASSERT_TRUE(watch.question());
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").first().body,
              R"({"os":"windows","executable":"valheim.exe","installation":{"provider":"steam","external_id":"892970"}})");
    runTask(watch.answer("valheim.exe", std::nullopt));
    EXPECT_FALSE(watch.question());
    // Two hours is longer than both the minute after a failure and the hour a match is kept, so it
    // is the answer of none that prevents another request. The game stays visible under its
    // built-in name, without an id.
    clock.advance(2h);
    pass();
    EXPECT_FALSE(watch.question());
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").size(), 1);
    EXPECT_EQ(watch.current()->name, u"Valheim");
    EXPECT_FALSE(watch.current()->gameId);
}

TEST_F(Watch, AsksAFailedResolutionAgainAfterAMinute)
{
    backend.once("POST", "/api/v1/game-resolution", FakeReply::json(503, R"({"error":"unavailable"})"));
    backend.on("POST", "/api/v1/game-resolution", FakeReply::json(200, R"({"status":"matched","game":{"id":"730001","name":"Night Raid"}})"));
    // Other stores come as a provider with an external_id instead of steam_app.
    running = {entry("valheim.exe", kHourAgo, false, {{"provider", "gog"}, {"external_id", "12"}})};
    pass();
    // While the resolution fails, the built-in name is shown.
    EXPECT_EQ(watch.current()->name, u"Valheim");
    // 59 s after the failure nothing is asked; one second later the minute is full and the request
    // goes out again.
    clock.advance(59s);
    pass();
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").size(), 1);
    clock.advance(1s);
    pass();
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").size(), 2);
    EXPECT_EQ(watch.current()->name, u"Night Raid");
    EXPECT_EQ(watch.current()->gameId, u"730001");
    // A match is kept an hour.
    clock.advance(59min);
    pass();
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/game-resolution").size(), 2);
}

TEST_F(Watch, WithoutAHostLogsEachPassAndKeepsWhatItShowed)
{
    running = {entry("valheim.exe")};
    pass();
    LogCapture log;
    // The lines are written at debug level, so the category has to be enabled to capture them. The
    // rules are global to the process and are reset after the two passes.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvolin.games.debug=true"));
    // A messenger on which nobody handles the channel, so a scan gets no answer.
    Messenger nobody;
    GameWatch lonely{api, preferences, [] { return true; }, catalog, [] { return true; }, nobody, clock};
    runTask(lonely.look());
    runTask(lonely.look());
    QLoggingCategory::setFilterRules({});
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const QString &line) { return line.startsWith(u"tarvolin.games: games:"); }),
              2);
    EXPECT_FALSE(lonely.current());
    // No answer differs from an empty list: an empty list ends the game, while a host that has
    // gone leaves the last one in place.
    removeHost();
    pass();
    EXPECT_EQ(watch.current()->name, u"Valheim");
}

TEST_F(Watch, OnlyTheLatestOfOverlappingPassesPublishesAndSends)
{
    hold = std::make_shared<Latch>();
    // The handler clears hold when it takes the latch, so the test needs its own copy to open it.
    const std::shared_ptr<Latch> release = hold;
    running = {entry("valheim.exe")};
    Started slow(watch.look());
    // Makes sure that the slow pass is the one being held; the pass below finds hold empty and
    // overtakes it.
    ASSERT_TRUE(waitUntil([&] { return scans == 1; }));
    running = {entry("cs2.exe")};
    pass();
    EXPECT_EQ(watch.current()->name, u"Counter-Strike 2");
    release->open();
    slow.result();
    EXPECT_EQ(watch.current()->name, u"Counter-Strike 2");
    // The overtaken pass ends without a heartbeat of its own.
    EXPECT_EQ(beats().size(), 1);
}

TEST_F(Watch, StartsOncePassesAtOnceAndIsSilentOnceDisposed)
{
    watch.start();
    watch.start();
    EXPECT_TRUE(watch.isStarted());
    ASSERT_TRUE(waitUntil([&] { return beats().size() == 1; }));
    // A second start() neither scans again nor sends again. The one heartbeat is "{}", because
    // running is still empty.
    EXPECT_EQ(scans, 1);
    hold = std::make_shared<Latch>();
    const std::shared_ptr<Latch> release = hold;
    running = {entry("valheim.exe")};
    Started late(watch.look());
    ASSERT_TRUE(waitUntil([&] { return scans == 2; }));
    int changes = 0;
    QObject::connect(&watch, &GameWatch::changed, &watch, [&] { ++changes; });
    // The pass is waiting for the host at this point. Once released it must still come to its end,
    // but without a signal or a heartbeat.
    watch.dispose();
    release->open();
    late.result();
    EXPECT_FALSE(watch.isStarted());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(beats().size(), 1);
}

} // namespace

} // namespace tarvolin
