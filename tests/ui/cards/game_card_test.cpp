// The game card of a link the server recognised as a catalog game: bones while the game is on
// its way, then the card, which opens the game's page; the storefront, labels and friends as
// they arrive; the wide form from 480 offered with a poster; who played it and who plays it now;
// the storefront asked again in a new language; nothing for a game whose record failed.
#include "ui/chat/chat_cards_fixture.h"

#include "l10n/active_language.h"
#include "state/games/game_data.h"
#include "state/preferences/preferences.h"
#include "state/store/people.h"
#include "ui/cards/game_card_view.h"
#include "ui/games/game_window.h"

#include "support/named_cases.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using namespace std::chrono_literals;
using game_card_view::Form;

// The game_id in the embed is what asks for a game card; the same id ties this message to the
// answers below.
const QByteArray kGameLink = cardsMessage(
    "600", "2", R"("embeds":[{"url":"https://store.example.com/app/77","title":"Night Raid","game_id":"77"}])");
const QByteArray kGame =
    R"({"id":"77","titles":{"en":"Night Raid","ru":"Ночной рейд"},"descriptions":{"en":"Raid by night."},"genres":["shooter","coop"]})";
// The poster and the screenshots point to a loopback port, so the tests do not depend on pictures
// from outside.
const QByteArray kStore =
    R"({"game":{"id":"77","titles":{"en":"Night Raid"}},"status":"ready","poster_url":"http://127.0.0.1:1/p.png",)"
    R"("screenshots":["http://127.0.0.1:1/s1.png","http://127.0.0.1:1/s2.png"],"developers":["Owl Works"],)"
    R"("release_date":"2024-03-01T00:00:00Z"})";
// "coop" has no Russian label, unlike "shooter", so the two differ in a Russian interface.
const QByteArray kTerms =
    R"({"genres":[{"code":"shooter","labels":{"en":"Shooter","ru":"Шутер"}},{"code":"coop","labels":{"en":"Co-op"}}]})";

class GameCardView : public ChatCardsFixture
{
protected:
    // These are the standing answers for everything the card asks. A test that needs another one
    // replaces it before calling open, since the requests start from there.
    GameCardView()
    {
        backend.on("GET", "/api/v1/games/77", FakeReply::json(200, kGame));
        backend.on("GET", "/api/v1/games/77/storefront", FakeReply::json(200, kStore));
        backend.on("GET", "/api/v1/game-taxonomy", FakeReply::json(200, kTerms));
        backend.on("GET", "/api/v1/games/77/viewer", FakeReply::json(200, R"({"visible_friends":["2"],"pinned":false})"));
    }

    // A row that is not laid out counts as 0 high, since an empty QRect has no height.
    int rowHeight() const { return list()->rowRect("600").value_or(QRect()).height(); }
    qsizetype asked(const QByteArray &path) const { return backend.requestsTo("GET", path).size(); }
    // Every answer the card waits for is in and the row is laid out with it.
    bool settled() const
    {
        // The counters only show that the requests have reached the backend. The game target is
        // what shows that the card has taken the place of its bones, as bones offer none.
        return asked("/api/v1/games/77/viewer") > 0 && asked("/api/v1/game-taxonomy") > 0
               && asked("/api/v1/games/77/storefront") > 0 && pointOf("600", TileTarget::Kind::Game).has_value();
    }
};

TEST_F(GameCardView, ShowsBonesWhileTheGameLoadsThenTheCardThatOpensItsPage)
{
    // Replaces one answer only and holds its body back for 150ms, which leaves time to look at the
    // bones.
    backend.once("GET", "/api/v1/games/77", FakeReply::json(200, kGame).bodyDelayed(150ms));
    open("[" + kGameLink + "]");
    ASSERT_TRUE(list()->rowRect("600"));
    // While it loads the card does not react.
    EXPECT_FALSE(pointOf("600", TileTarget::Kind::Game));
    EXPECT_GT(rowHeight(), 100);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(asked("/api/v1/games/77"), 1);
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games/77/storefront")[0].queryItems().queryItemValue("locale"), u"en");
    // Reading the point without a check is fine here, because settled has just made sure that it
    // exists.
    const QPoint card = *pointOf("600", TileTarget::Kind::Game);
    QTest::mouseMove(list()->viewport(), card);
    EXPECT_EQ(list()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, card);
    GameWindow *page = nullptr;
    // The condition also stores the window it finds, so that the page can be read after the wait;
    // it must be visible, not merely created.
    ASSERT_TRUE(waitUntil([&] { return (page = shell->findChild<GameWindow *>()) != nullptr && page->isVisible(); }));
    EXPECT_EQ(page->state().gameId(), u"77");
}

TEST_F(GameCardView, ShowsNothingForAGameWhoseRecordFailed)
{
    // Set as the standing answer rather than a single one, so a second request for the record
    // would fail as well.
    backend.on("GET", "/api/v1/games/77", FakeReply::json(500, R"({"error":"internal"})").bodyDelayed(150ms));
    open("[" + kGameLink + "]");
    ASSERT_TRUE(list()->rowRect("600"));
    // Measured while the answer is still held back. The row getting lower than this is the sign
    // that the bones are gone, as a failed card leaves no target to wait for.
    const int bones = rowHeight();
    ASSERT_TRUE(waitUntil([&] { return rowHeight() < bones; }));
    EXPECT_FALSE(pointOf("600", TileTarget::Kind::Game));
    // Laid out again, even in another language, it stays hidden and asks nothing more.
    list()->setDense(true);
    preferences.setLocale(QLocale(QLocale::Russian));
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    // Lets queued work run first; without it, the checks that nothing appeared and nothing was
    // asked could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pointOf("600", TileTarget::Kind::Game));
    EXPECT_EQ(asked("/api/v1/games/77/storefront"), 0);
}

TEST_F(GameCardView, AsksTheStorefrontAgainInANewLanguage)
{
    open("[" + kGameLink + "]");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    preferences.setLocale(QLocale(QLocale::Russian));
    // The preference and the active language are separate states, so the test changes both.
    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    ASSERT_TRUE(waitUntil([&] { return asked("/api/v1/games/77/storefront") == 2; }));
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/games/77/storefront")[1].queryItems().queryItemValue("locale"), u"ru");
    // The record and the labels are the catalog's and come from its caches.
    EXPECT_EQ(asked("/api/v1/games/77"), 1);
    EXPECT_EQ(asked("/api/v1/game-taxonomy"), 1);
    ASSERT_TRUE(waitUntil([&] { return pointOf("600", TileTarget::Kind::Game).has_value(); }));
}

TEST_F(GameCardView, StandsBesideThePosterOnlyWhenOfferedEnoughWidth)
{
    // One card is filled step by step, and each check differs from the one before by a single
    // fact: no card, no game, no titles, no storefront, no poster, then one pixel of width. A
    // failure set on the complete card overrules all of it.
    GameCardLoads::Card card;
    EXPECT_EQ(game_card_view::formOf(nullptr, 600), Form::Hidden);
    EXPECT_EQ(game_card_view::formOf(&card, 600), Form::Bones);
    card.game = GameCore{.id = "77"};
    EXPECT_EQ(game_card_view::formOf(&card, 600), Form::Hidden) << "a game without titles";
    card.game->titles = {{"en", "Night Raid"}};
    EXPECT_EQ(game_card_view::formOf(&card, 600), Form::Header) << "no storefront yet";
    card.store = StoreView{};
    EXPECT_EQ(game_card_view::formOf(&card, 600), Form::Header) << "a storefront without a poster";
    card.store->posterUrl = "http://127.0.0.1:1/p.png";
    EXPECT_EQ(game_card_view::formOf(&card, 479), Form::Header);
    EXPECT_EQ(game_card_view::formOf(&card, 480), Form::Showcase);
    card.failed = true;
    EXPECT_EQ(game_card_view::formOf(&card, 600), Form::Hidden);

    // The wide form is at least 180 high; the compact one drops a banner it has no picture for.
    card.failed = false;
    // Holds a pointer to the card, not a copy, so the screenshot added below counts in the next
    // call.
    const game_card_view::Inputs in{.card = &card, .locale = "en"};
    EXPECT_GE(game_card_view::height(Form::Showcase, in, 440), 180);
    const int bare = game_card_view::height(Form::Header, in, 440);
    card.store->screenshots = {"http://127.0.0.1:1/s1.png"};
    // The banner adds the width divided by 2.4: at 440 that is 183.3, rounded to 183. The form is
    // passed in directly, so the 480 limit plays no part.
    EXPECT_EQ(game_card_view::height(Form::Header, in, 440), bare + qRound(440 / 2.4));
}

TEST_F(GameCardView, NamesItsGenresInTheirOrderUpToTheLimit)
{
    const GameCore game{.id = "77", .genres = {"shooter", "unknown", "coop", "rpg"}};
    GameTerms terms;
    terms.labels = {{"genre/shooter", {{"en", "Shooter"}, {"ru", "Шутер"}}},
                    {"genre/coop", {{"en", "Co-op"}}},
                    {"genre/rpg", {{"en", "RPG"}}}};
    // Until the labels have arrived there is no text, and the raw codes are not shown in their
    // place.
    EXPECT_EQ(game_card_view::genresOf(game, nullptr, "en", 3), u"");
    // The limit counts the genres that have a label: "unknown" is skipped without using up a
    // place, so two still gives Shooter and Co-op.
    EXPECT_EQ(game_card_view::genresOf(game, &terms, "en", 2), u"Shooter · Co-op");
    // A genre without a Russian label falls back to the English one, so the line may mix
    // languages.
    EXPECT_EQ(game_card_view::genresOf(game, &terms, "ru", 3), u"Шутер · Co-op · RPG");
}

struct SocialCase
{
    const char *name;
    QStringList viewer;     // the friends of the viewer answer
    QByteArrayList playing; // accounts whose presence plays the game
    qsizetype count;
    QStringList faces;
    std::optional<QString> named;
};

// The list starts with the friends of the answer in their order. A playing friend who is not in it
// yet is put in front, so with 2 and 3 playing, 2 goes in first and 3 lands before it: Three, Two.
// One already listed keeps the place, as Three does after Two. The name is that of the first one
// found playing, and only friends count.
const SocialCase kSocial[] = {
    {"Nobody", {}, {}, 0, {}, std::nullopt},
    {"OnlyTheAnswer", {"3", "5"}, {}, 2, {"Three", "Five"}, std::nullopt},
    {"PlayingNowGoesFirst", {"3"}, {"2"}, 2, {"Two", "Three"}, "Two"},
    {"PlayingNowCountedOnce", {"2", "3"}, {"3"}, 2, {"Two", "Three"}, "Three"},
    {"FirstFoundIsNamedLastFoundLeads", {}, {"2", "3"}, 2, {"Three", "Two"}, "Two"},
    {"NotAFriendIsLeftOut", {}, {"6"}, 0, {}, std::nullopt},
    {"FiveFriendsThreeFaces", {"2", "3", "5", "7", "8"}, {}, 5, {"Two", "Three", "Five"}, std::nullopt},
};

class GameCardFriends : public GameCardView, public testing::WithParamInterface<SocialCase>
{
};

TEST_P(GameCardFriends, CountsThemAllAndShowsTheFirstThree)
{
    const SocialCase &c = GetParam();
    // No message is needed: these cases read the people in the store and never draw a card.
    open("[]");
    for (const auto &[id, name, kind] : {std::tuple{"2", "Two", "friend"}, std::tuple{"3", "Three", "friend"},
                                         std::tuple{"5", "Five", "friend"}, std::tuple{"6", "Six", "incoming"}}) {
        backend.gateway().dispatch("RELATIONSHIP_UPDATE",
                                   QByteArray(R"({"account_id":")") + id + R"(","username":")" + QByteArray(name).toLower()
                                       + R"(","display_name":")" + name + R"(","kind":")" + kind + R"("})");
    }
    for (const QByteArray &id : c.playing)
        backend.gateway().dispatch("PRESENCE_UPDATE", R"({"account_id":")" + id
                                                          + R"(","status":"online","activity":"Night Raid","game_id":"77"})");
    const People &people = store().people();
    // The result is worked out once from the store, so everything sent has to be in first. This
    // matters most for account 6, where a presence that had not arrived would look just like one
    // that was left out.
    ASSERT_TRUE(waitUntil([&] {
        return people.relationships().size() >= 5
               && std::all_of(c.playing.begin(), c.playing.end(), [&](const QByteArray &id) {
                      return people.presence(QString::fromLatin1(id)).has_value();
                  });
    }));
    // The friends of the answer are passed in directly, so no request to the backend is involved.
    const game_card_view::Social social = game_card_view::socialOf(people, "77", c.viewer);
    EXPECT_EQ(social.count, c.count);
    QStringList faces;
    for (const game_card_view::Social::Face &face : social.faces)
        faces.append(face.name);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(social.playing, c.named);
}

INSTANTIATE_TEST_SUITE_P(GameCard, GameCardFriends, testing::ValuesIn(kSocial), CaseName());

}  // namespace

} // namespace tarvolin
