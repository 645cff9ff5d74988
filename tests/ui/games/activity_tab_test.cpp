// The activity tab: which body it shows and in what order of tests, the figures, the recent bars
// with their least width, the five most played, and over the fake backend the library with its
// cards, the total shown on the hovered bar, the blocks side by side from 560, the Steam hint's
// page and "Try again" after a failure.
#include "ui/games/activity_tab.h"

#include "state/games/sign_in_address.h"
#include "state/workspace_fixture.h"
#include "ui/common/empty_state.h"

#include "support/named_cases.h"
#include "support/wait_until.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

using activity::Body;

// Checks the activity tab's rules as plain functions over lists of owned games, then the tab
// itself over a faked library and its cards. Missing minutes and zero minutes are different inputs
// here, and owned() keeps them apart by passing optionals through. In the widget tests the replies
// are registered first, open() shows the tab, and waiting on shown() tells when the load has
// settled. Links the tab wants to open are collected in a list instead of reaching a browser.
OwnedGame owned(const char *id, std::optional<qint64> total, std::optional<qint64> recent = std::nullopt)
{
    return OwnedGame{.gameId = QString::fromLatin1(id), .minutesTotal = total, .minutes14d = recent};
}

struct BodyCase
{
    const char *name;
    bool failed;
    std::optional<QList<OwnedGame>> games;   // none: nothing loaded yet
    std::optional<QString> steam;
    Body body;
};

// The rows follow the order of the tests: a failure, then nothing loaded, then the games. An empty
// list gives the Steam hint only when the status is "private". A list without a single total gives
// the hint whatever the status, even with 90 recent minutes. Once a total exists, "private" no
// longer matters and only recent minutes decide between NoRecent and Activity.
const BodyCase kBodies[] = {
    {"FailureWinsOverData", true, QList<OwnedGame>{owned("1", 60, 60)}, std::nullopt, Body::Failed},
    {"NothingYet", false, std::nullopt, QStringLiteral("private"), Body::Loading},
    {"EmptyAndPrivate", false, QList<OwnedGame>{}, QStringLiteral("private"), Body::SteamHint},
    {"EmptyAndOpen", false, QList<OwnedGame>{}, QStringLiteral("ok"), Body::NoRecent},
    {"EmptyWithoutALink", false, QList<OwnedGame>{}, std::nullopt, Body::NoRecent},
    {"NoTotalsEvenWithRecent", false, QList<OwnedGame>{owned("1", std::nullopt, 90)}, std::nullopt, Body::SteamHint},
    {"TotalsButNothingRecent", false, QList<OwnedGame>{owned("1", 90, 0), owned("2", 30)}, QStringLiteral("private"),
     Body::NoRecent},
    {"Recent", false, QList<OwnedGame>{owned("1", 90, 30)}, QStringLiteral("private"), Body::Activity},
};

class ActivityBodies : public testing::TestWithParam<BodyCase>
{
};

TEST_P(ActivityBodies, AreTestedInOrder)
{
    const BodyCase &c = GetParam();
    // Stays empty when the case has no list, since "not loaded" must lead to Loading while a
    // loaded empty list must not.
    std::optional<activity::Data> data;
    if (c.games)
        data = activity::Data{.games = *c.games};
    EXPECT_EQ(activity::bodyOf(c.failed, data, c.steam), c.body);
}

INSTANTIATE_TEST_SUITE_P(ActivityTab, ActivityBodies, testing::ValuesIn(kBodies), CaseName());

QStringList idsOf(const QList<OwnedGame> &games)
{
    QStringList ids;
    for (const OwnedGame &game : games)
        ids.append(game.gameId);
    return ids;
}

TEST(ActivityFigures, CountOnlyWhatWasPlayed)
{
    // Each list drops games with missing or zero minutes of its own kind: "d" leads the recent
    // ones with 240 although its total is 0, and "b" is recent without a total. Six games have a
    // total, so "h" with 20 falls out of the five most played.
    const QList<OwnedGame> games{owned("a", 600, 120), owned("b", std::nullopt, 60), owned("c", 300, 0),
                                 owned("d", 0, 240),    owned("e", 50),               owned("f", 900),
                                 owned("g", 70),        owned("h", 20)};
    EXPECT_EQ(idsOf(activity::recent(games)), (QStringList{"d", "a", "b"}));
    EXPECT_EQ(idsOf(activity::mostPlayed(games)), (QStringList{"f", "a", "c", "g", "e"}));
    const activity::Figures figures = activity::figuresOf(games);
    EXPECT_EQ(figures.recentMinutes, 420);
    EXPECT_EQ(figures.recentGames, 3);
    // The sum is 1940 and still includes "h", so the total is not limited to the five games
    // listed.
    EXPECT_EQ(figures.totalMinutes, 600 + 300 + 50 + 900 + 70 + 20);
    EXPECT_DOUBLE_EQ(activity::barFraction(240, 240), 1.0);
    EXPECT_DOUBLE_EQ(activity::barFraction(60, 240), 0.25);
    // 1 of 240 is about 0.004, which would be too thin to see, so the bar is raised to 0.02 of the
    // full width.
    EXPECT_DOUBLE_EQ(activity::barFraction(1, 240), 0.02);
}

// Game 9 has the largest figures and no card below, so it would head both lists if it slipped
// through. Game 3 has no recent minutes: it belongs to the most played but gets no bar.
const QByteArray kLibrary =
    R"({"items":[{"game_id":"1","minutes_total":600,"minutes_14d":120},{"game_id":"2","minutes_total":300,"minutes_14d":60},)"
    R"({"game_id":"3","minutes_total":90},{"game_id":"9","minutes_total":5000,"minutes_14d":900}]})";
const QByteArray kCards =
    R"({"items":[{"id":"1","titles":{"en":"Night Raid"}},{"id":"2","titles":{"en":"Harbor Lights"}},{"id":"3","titles":{"en":"Emberwake"}}]})";

class ActivityTabView : public WorkspaceFixture
{
protected:
    // Register the replies before calling this, as the tab starts loading without further
    // prompting. The tab has no parent and belongs to the caller; its callback writes to this
    // fixture, which outlives the test's local tab.
    std::unique_ptr<ActivityTab> open(int width = 800)
    {
        auto tab = std::make_unique<ActivityTab>(*store, [this](const QUrl &address) { opened.append(address); });
        tab->resize(width, 600);
        tab->show();
        return tab;
    }

    QList<QUrl> opened;
};

TEST_F(ActivityTabView, ShowsThePlayedGamesThatHaveACard)
{
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, kLibrary));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, kCards));
    const auto tab = open();
    ASSERT_TRUE(waitUntil([&] { return tab->shown() == Body::Activity; }));
    // Game 9 has no card: left out of every figure and list.
    const QList<QWidget *> bars = tab->findChildren<QWidget *>(QStringLiteral("activity-bar"));
    ASSERT_EQ(bars.size(), 2);
    // Game 1 comes first because its 120 recent minutes beat the 60 of game 2.
    EXPECT_EQ(bars[0]->accessibleName(), u"Night Raid");
    EXPECT_EQ(tab->findChildren<QWidget *>(QStringLiteral("activity-most-played")).size(), 3);

    // The blocks stand side by side from 560 wide.
    QWidget *recent = bars[0]->parentWidget();
    // The parent of a row is its block. Blocks side by side share the same y, and stacked ones do
    // not.
    QWidget *most = tab->findChildren<QWidget *>(QStringLiteral("activity-most-played"))[0]->parentWidget();
    for (const auto &[width, beside] : {std::pair{560, true}, std::pair{559, false}}) {
        tab->resize(width, 600);
        // Lets the layout react to the new width before the positions are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(recent->y() == most->y(), beside) << width;
    }
}

TEST_F(ActivityTabView, MovesTheTotalToTheHoveredBar)
{
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, kLibrary));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, kCards));
    const auto tab = open();
    ASSERT_TRUE(waitUntil([&] { return tab->shown() == Body::Activity; }));
    const QList<QWidget *> bars = tab->findChildren<QWidget *>(QStringLiteral("activity-bar"));
    ASSERT_EQ(bars.size(), 2);
    // Events are sent straight to the bars, so the result doesn't depend on where the real pointer
    // is. sendEvent() returns after the handler has run, so no wait is needed.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bars[0], &enter);
    EXPECT_EQ(tab->totalShownOn(), u"1");
    // Straight to the next bar: its enter may come before the first one's leave.
    QCoreApplication::sendEvent(bars[1], &enter);
    // A late leave from the first bar must not clear the total that has moved to the second: a
    // bar's leave counts only while the total is on that bar.
    QCoreApplication::sendEvent(bars[0], &leave);
    EXPECT_EQ(tab->totalShownOn(), u"2");
    QCoreApplication::sendEvent(bars[1], &leave);
    EXPECT_EQ(tab->totalShownOn(), std::nullopt);
}

TEST_F(ActivityTabView, OffersSteamsPrivacySettingsWhenNoGameHasATotal)
{
    // The 30 recent minutes would make a bar, but without minutes_total the hint takes precedence.
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, R"({"items":[{"game_id":"1","minutes_14d":30}]})"));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, kCards));
    const auto tab = open();
    ASSERT_TRUE(waitUntil([&] { return tab->shown() == Body::SteamHint; }));
    auto *button = tab->findChild<QPushButton *>(QStringLiteral("activity-steam-settings"));
    ASSERT_TRUE(button);
    button->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], steamPrivacySettings());
    EXPECT_EQ(opened[0].path(), u"/my/edit/settings");
}

TEST_F(ActivityTabView, TriesAgainAfterAFailure)
{
    // The single failing reply is used up by the first load, and the lasting one below answers the
    // retry.
    backend.once("GET", "/api/v1/me/games", FakeReply::json(500, R"({"error":"internal"})"));
    backend.on("GET", "/api/v1/me/games", FakeReply::json(200, kLibrary));
    backend.on("GET", "/api/v1/game-cards", FakeReply::json(200, kCards));
    const auto tab = open();
    ASSERT_TRUE(waitUntil([&] { return tab->shown() == Body::Failed; }));
    auto *retry = tab->findChild<QPushButton *>(QStringLiteral("activity-retry"));
    ASSERT_TRUE(retry);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return tab->shown() == Body::Activity; }));
    // One request for the failed load and one for the click: the tab doesn't retry by itself.
    EXPECT_EQ(backend.requestsTo("GET", "/api/v1/me/games").size(), 2);
}

}  // namespace

} // namespace tarvolin
