// The dev server's game catalog as the client's own catalog, rules and watch read it: two hundred
// games, a library over two pages, storefronts and pictures, profiles' pins and a streamer's
// channel, the rules' current revision over pages and the older one gone, the three kinds of
// resolution, and a heartbeat told to friends.
#include "dev_game_catalog.h"
#include "dev_server.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/gateway.h"
#include "api/json_value.h"
#include "api/models/person_shared.h"
#include "api/routes.h"
#include "channels/method_channel.h"
#include "platform/memory_secure_store.h"
#include "state/games/game_data.h"
#include "state/games/game_rules.h"
#include "state/games/game_watch.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"
#include "support/async.h"

#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvolin {

namespace {

// Runs the client's classes against a real dev server in the same process. Each test gets a new
// fixture, and with it a new server and a fresh sign-in, so pins and first storefront asks do not
// carry over between tests. The constructor signs in with the code the server prints to its log,
// after which Api holds the token that the signed-in routes and the gateway need. Some tests call
// dev_games directly instead, to check the data without a request.
class DevGames : public testing::Test
{
protected:
    DevGames()
    {
        // Asking for the code has to come first, as it makes the server print the line searched
        // below.
        runTask(session.sendCode(QStringLiteral("demo@example.com")));
        static const QRegularExpression line(QStringLiteral("^code for \\S+: (\\d{6})$"));
        QString code;
        for (const QString &printed : std::as_const(lines)) {
            // A later match overwrites an earlier one, so the newest code is used.
            if (const auto match = line.match(printed); match.hasMatch())
                code = match.captured(1);
        }
        runTask(session.verify(QStringLiteral("demo@example.com"), code));
    }

    // Declared before the server, whose log callback appends to it: it is built first and
    // destroyed last.
    QStringList lines;
    DevServer server{0, [this](const QString &printed) { lines.append(printed); }};
    // Needs the server's address, so it comes after the server; the session and the catalog in
    // turn hold on to this object.
    Api api{server.baseUrl(), server.baseUrl()};
    Session session{api, std::make_shared<MemorySecureStore>()};
    GameData catalog{api};
};

TEST_F(DevGames, ServesAboutTwoHundredGamesWithTheirPages)
{
    // A lower bound, so games can be added or a few removed without touching the test.
    EXPECT_GE(dev_games::catalog().size(), 190);
    const GameLibrary library = runTask(catalog.myGames());
    // Every third of 190 games makes 64 entries, more than the route's default page of 50.
    EXPECT_GT(library.games.size(), 50);
    // The server repeats this 2 on each page, so a client that added the pages up would fail here.
    EXPECT_EQ(library.missing, 2);
    QStringList ids;
    for (const OwnedGame &owned : library.games)
        ids.append(owned.gameId);
    // The server drops ids it does not know, so equal counts show that each library entry has a
    // card.
    EXPECT_EQ(runTask(catalog.cards(ids)).size(), ids.size());
    const GameCore core = runTask(catalog.game("730001"));
    EXPECT_EQ(core.title(u"ru"), u"Ночной рейд");
    const GameTerms terms = runTask(catalog.terms());
    EXPECT_TRUE(terms.label(u"genre", core.genres.first(), u"ru"));
    const StoreView store = runTask(catalog.storefront("730001", "ru"));
    EXPECT_FALSE(store.description.value_or(QString()).isEmpty());
    EXPECT_FALSE(runTask(catalog.search("raid", "en")).isEmpty());
    // Games in common carry the other person's play times, except for one who hides them.
    const QList<OwnedGame> withMira = runTask(catalog.commonGames("101"));
    // Checked separately because all_of and none_of are both true for an empty list.
    EXPECT_FALSE(withMira.isEmpty());
    EXPECT_TRUE(std::all_of(withMira.cbegin(), withMira.cend(), [](const OwnedGame &g) { return g.minutesTotal.has_value(); }));
    const QList<OwnedGame> withKate = runTask(catalog.commonGames("103"));
    EXPECT_FALSE(withKate.isEmpty());
    // This is the person whose hours the server leaves out, so the games are there but the times
    // are not.
    EXPECT_TRUE(std::none_of(withKate.cbegin(), withKate.cend(), [](const OwnedGame &g) { return g.minutesTotal.has_value(); }));
    // A game with pictures has them drawn; one without has none.
    for (const dev_games::Game &game : dev_games::catalog()) {
        // The origin is cut the same way as in DevServer::origin().
        const QJsonObject card = dev_games::card(game, server.baseUrl().toString(QUrl::RemovePath | QUrl::StripTrailingSlash));
        EXPECT_EQ(card.contains(u"poster_url"), game.pictures);
    }
    const auto poster = dev_games::picture("730001-poster.png");
    ASSERT_TRUE(poster);
    EXPECT_EQ(QImage::fromData(*poster).size(), QSize(400, 600));
    // A name with a path in front is not a picture of the catalog, even if its last part is.
    EXPECT_FALSE(dev_games::picture("../730001-poster.png"));
}

// Every game has a page: pictures, screenshots of which a few large ones are missing, facts with
// platforms and links of several kinds, rich and sparse entries, pages in English only, and two
// games whose stores fail the first ask.
TEST_F(DevGames, EveryGameHasAPagesWorth)
{
    const QString origin = server.baseUrl().toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    int sparse = 0, manyLinks = 0, englishOnly = 0, noStore = 0, broken = 0, phones = 0;
    for (const dev_games::Game &game : dev_games::catalog()) {
        // Takes the record straight from the catalog and through the client's parser. No request
        // is made, so the server does not mark any game as asked, which the end of this test
        // relies on.
        const StoreView store = StoreView::fromJson(JsonValue::parse(
            QJsonDocument(dev_games::storefront(game, QStringLiteral("ru"), origin)).toJson()));
        EXPECT_EQ(store.screenshots.isEmpty(), !game.pictures) << game.english.toStdString();
        sparse += !store.details;
        noStore += !store.hasStore();
        // Counts games that have a Russian title but answer in English although Russian was asked
        // for.
        englishOnly += !game.russian.isEmpty() && store.locale == u"en";
        if (store.details) {
            EXPECT_FALSE(store.details->platforms.isEmpty());
            manyLinks += store.details->links.size() > 7;
            phones += store.details->platforms.contains(QStringLiteral("android"));
        }
        for (const QString &shot : std::as_const(store.screenshots)) {
            // The last part of the address is the picture's name.
            const QString name = shot.section(u'/', -1);
            EXPECT_TRUE(dev_games::pictureSize(name)) << name.toStdString();
            // Asks for the large version under the name of the small one and counts those that do
            // not exist. replace() changes its string, hence the copy; pictureSize() spares
            // drawing each picture.
            broken += !dev_games::pictureSize(QString(name).replace(QStringLiteral(".600x338."), QStringLiteral(".1920x1080.")));
        }
    }
    // Each kind of page has to occur at least once, or the catalog no longer shows that case.
    for (int count : {sparse, manyLinks, englishOnly, noStore, broken, phones})
        EXPECT_GT(count, 0);
    // The order matters: the first ask for this game is refused with a 503, and the same ask again
    // succeeds.
    EXPECT_THROW(runTask(catalog.storefront("730002", "en")), ApiError);
    EXPECT_EQ(runTask(catalog.storefront("730002", "en")).status, u"ok");
}

TEST_F(DevGames, PinsUpToFiveGames)
{
    // Fills all five places, so the next pin is one too many.
    for (const char *id : {"730001", "730002", "730003", "730004", "730005"})
        runTask(catalog.pin(id));
    EXPECT_TRUE(runTask(catalog.pinned("730003")));
    try {
        runTask(catalog.pin("730006"));
        // Without this line the test would pass if the sixth pin raised no error at all.
        ADD_FAILURE() << "a sixth pin was taken";
    } catch (const ApiError &error) {
        // The code has to match the one pinGame() refuses with.
        EXPECT_EQ(error.error(), "profile_games_full");
    }
    runTask(catalog.unpin("730003"));
    EXPECT_FALSE(runTask(catalog.pinned("730003")));
}

TEST_F(DevGames, ProfilesShowTheirPinsAndTheStreamersChannel)
{
    const PersonShared streamer = PersonShared::fromJson(runTask(api.get(routes::person(QStringLiteral("109")))));
    EXPECT_EQ(streamer.games.size(), 4);
    // Each pin has to lead to a game of the catalog, or the profile would show an id without a
    // card.
    for (const QString &id : streamer.games)
        EXPECT_NE(dev_games::find(id), nullptr) << id.toStdString();
    EXPECT_EQ(streamer.twitchLogin, u"timur_plays");
    const PersonShared quiet = PersonShared::fromJson(runTask(api.get(routes::person(QStringLiteral("101")))));
    // The other end of the range: a profile without pins and without a channel.
    EXPECT_TRUE(quiet.games.isEmpty());
    EXPECT_FALSE(quiet.twitchLogin);
}

TEST_F(DevGames, HandsOutTheCurrentRulesOverPagesAndSaysTheOlderOnesAreGone)
{
    GameRules rules{api, SystemGameClock::instance()};
    runTask(rules.update());
    EXPECT_EQ(rules.revision(), u"2");
    // Asserted, not just expected, because the next line dereferences the rule.
    ASSERT_TRUE(rules.rule("ironwood.exe"));
    // One executable shared by two games; the resolution test below gets two candidates for the
    // same name.
    EXPECT_EQ(rules.rule("ironwood.exe")->games.size(), 2);
    EXPECT_TRUE(rules.rule("gamelauncher.exe")->ignore);
    // Asked directly, since the client has moved on to revision 2 by now.
    EXPECT_EQ(dev_games::rulesPage(QStringLiteral("1"), std::nullopt).status, 410);
    // A client that already holds the current revision gets an empty list of rules, not the whole
    // set again.
    EXPECT_TRUE(dev_games::rulesPage(QStringLiteral("2"), std::nullopt).body["rules"].toArray().isEmpty());
}

TEST_F(DevGames, ResolvesMatchedUnmatchedAndAmbiguous)
{
    // Provider and store id are empty in all four calls, so the executable's name alone decides.
    EXPECT_EQ(dev_games::resolution("harborlights.exe", "", "")["status"], "matched");
    EXPECT_EQ(dev_games::resolution("valheim.exe", "", "").value(u"game").toObject().value(u"name"), "Valheim");
    EXPECT_EQ(dev_games::resolution("ironwood.exe", "", "")["candidates"].toArray().size(), 2);
    EXPECT_EQ(dev_games::resolution("notes.exe", "", "")["status"], "unmatched");
}

TEST_F(DevGames, TellsAHeartbeatToFriendsAsThePresence)
{
    Gateway gateway(api.gateway(), *api.token());
    QList<GatewayEvent> events;
    QObject::connect(&gateway, &Gateway::event, &gateway, [&](const GatewayEvent &event) { events.append(event); });
    gateway.open();
    // Waits until the gateway delivers something, so that the heartbeat's broadcast below finds it
    // connected.
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));

    QTemporaryDir folder;
    Preferences preferences{std::make_shared<MemorySecureStore>(), folder.path()};
    Messenger messenger;
    // Plays the platform's side: it shares the messenger and channel name with the watch and
    // answers any call with one running executable.
    MethodChannel host{QStringLiteral("tarvolin/games"), messenger};
    host.setHandler([](QString, ChannelValue) -> QCoro::Task<MethodAnswer> {
        co_return MethodAnswer::success(ChannelValue::List{ChannelValue::Map{{"exe", "nightraid.exe"}, {"started", qint64(1777633200000)}}});
    });
    GameWatch watch{api, preferences, [] { return true; }, catalog, [] { return true; }, messenger};
    // The rules are fetched before the look, so that the executable can be matched against them.
    runTask(watch.rules().update());
    runTask(watch.look());
    // Stops here if no game was found, as the next line dereferences it.
    ASSERT_TRUE(watch.current());
    EXPECT_EQ(watch.current()->name, u"Night Raid");
    ASSERT_TRUE(waitUntil([&] {
        // Searches all events, since others may arrive before the presence. The empty defaults let
        // events without these fields simply not match.
        return std::any_of(events.begin(), events.end(), [](const GatewayEvent &event) {
            return event.t == "PRESENCE_UPDATE" && event.d["account_id"].textOr({}) == u"100"
                   && event.d["game_id"].textOr({}) == u"730001";
        });
    }));
    // The exact line the heartbeat logs, with the ids in the order of kFriends.
    EXPECT_TRUE(lines.contains("games: Demo Player plays Night Raid; told to friends 101 102 103 106 107 108 109 114"));
    // Closed while the event list still exists: it is declared after the gateway and so destroyed
    // before it, and the handler holds a reference to it.
    gateway.close();
}

} // namespace

} // namespace tarvolin
