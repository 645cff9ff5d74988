// The dev server's Steam and Twitch links, driven by the client's own linkers with the browser
// played by a plain request to the sign-in page: linking, the switches and their revision, the
// library import adding play times, refusals, and unlinking.
#include "dev_server.h"

#include "api/api.h"
#include "api/api_error.h"
#include "platform/memory_secure_store.h"
#include "state/games/game_data.h"
#include "state/games/steam_link.h"
#include "state/games/twitch_link.h"
#include "state/session/session.h"

#include "state/games/fed_clock.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

// Each test gets a server, a signed-in session and a clock of its own. Addresses the linkers want
// opened land in `opened`, and time moves only when a test advances `clock`, so a test decides
// when the page is visited and when the next poll happens.
class DevAccountLinks : public testing::Test
{
protected:
    DevAccountLinks()
    {
        // Sending the code makes the server log it, and the log callback below puts it in
        // `lastCode`. That task has to finish before `lastCode` is read for verify.
        runTask(session.sendCode(QStringLiteral("demo@example.com")));
        runTask(session.verify(QStringLiteral("demo@example.com"), lastCode));
    }

    // The browser opens the sign-in page, then the page's `action` link.
    void browse(const QUrl &page, const QString &action)
    {
        // With the action "sign-in" this gets the page itself and then the page address followed
        // by "/sign-in". Each reply must finish without an error before the next request goes out.
        for (const QUrl &address : {page, QUrl(page.toString() + u'/' + action)}) {
            std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(address)));
            ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
            ASSERT_EQ(reply->error(), QNetworkReply::NoError);
        }
    }
    // Starts an attempt, lets the page do `action` and polls once.
    template<typename Linking>
    void attempt(Linking &linking, const QString &action)
    {
        runTask(linking.load());
        auto run = linking.start();
        // A waiter on the clock shows that start() has got as far as its pause before polling.
        // Advancing earlier would move the time before anything waits for it.
        ASSERT_TRUE(waitUntil([&] { return clock.waiting() > 0; }));
        ASSERT_EQ(opened.size(), 1);
        // Taking the address out leaves `opened` empty, so another attempt in the same test would
        // again find exactly one. The page is answered before the clock moves, so the poll finds
        // the answer in place.
        browse(opened.takeFirst(), action);
        clock.advance(AccountLinking::kPollEvery);
        runTask(std::move(run));
    }
    qsizetype libraryGames()
    {
        // A new catalog for each count makes the number come from the server and not from games
        // loaded earlier.
        GameData catalog(api);
        return runTask(catalog.myGames()).games.size();
    }

    // Declared before the server because the server's log callback writes to it; members are
    // destroyed in reverse order, so it outlives the server.
    QString lastCode;
    DevServer server{0, [this](const QString &line) {
        static const QRegularExpression code(QStringLiteral("^code for .*: (\\d+)$"));
        if (const auto match = code.match(line); match.hasMatch())
            lastCode = match.captured(1);
    }};
    Api api{server.baseUrl(), server.baseUrl()};
    Session session{api, std::make_shared<MemorySecureStore>()};
    QNetworkAccessManager browser;
    FedClock clock;
    QList<QUrl> opened;
    BrowserOpener opener = [this](const QUrl &address) { opened.append(address); };
};

TEST_F(DevAccountLinks, LinksSteamSwitchesImportsAndUnlinks)
{
    SteamLinking steam(api, opener, clock);
    attempt(steam, QStringLiteral("sign-in"));
    ASSERT_EQ(steam.step(), SteamStep::Confirm);
    EXPECT_TRUE(steam.displayName());
    // Confirming with false links the account but leaves the library import off, which the checks
    // below rely on.
    runTask(steam.confirm(false));
    ASSERT_TRUE(steam.link()->linked);
    EXPECT_FALSE(steam.link()->allows("import_library"));
    EXPECT_TRUE(steam.link()->profile());

    runTask(steam.set(QStringLiteral("import_library"), true));
    EXPECT_TRUE(steam.link()->allows("import_library"));
    // The one switch since linking has brought the revision to 2, so the request below, sent past
    // the linker with revision 1, is out of date.
    EXPECT_EQ(steam.link()->revision, 2);
    // A stale revision is refused.
    EXPECT_THROW(runTask(api.patch(QStringLiteral("/me/steam"), QJsonObject{{"revision", 1}, {"share_hours", true}})), ApiError);

    const qsizetype before = libraryGames();
    auto sync = steam.sync();
    // The sync pauses on the clock twice before it ends. Each round waits for the pause to begin
    // and then moves the time by one poll interval.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(waitUntil([&] { return clock.waiting() > 0; }));
        clock.advance(AccountLinking::kPollEvery);
    }
    runTask(std::move(sync));
    EXPECT_EQ(steam.link()->status, u"ok");
    EXPECT_TRUE(steam.link()->lastSuccessAt);
    EXPECT_GT(libraryGames(), before);

    runTask(steam.unlink());
    EXPECT_FALSE(steam.link()->linked);
    // Back to the count from before the sync: unlinking takes the imported games away again.
    EXPECT_EQ(libraryGames(), before);
}

struct RefusalCase
{
    const char *name;
    const char *action;
    // Empty means the poll leaves the attempt without an outcome, so it can go on to confirming.
    std::optional<SteamOutcome> polled;    // the outcome of the poll
    std::optional<SteamOutcome> confirmed; // the outcome of confirming, when the poll verified
};

// "taken" gets through the poll and fails only when confirmed, so its first outcome is empty and
// its second is Taken. The others end at the poll and are not confirmed.
const RefusalCase kRefusals[] = {
    {"refused", "refuse", SteamOutcome::Cancelled, std::nullopt},
    {"run_out", "expire", SteamOutcome::Expired, std::nullopt},
    {"taken", "taken", std::nullopt, SteamOutcome::Taken},
};

class DevLinkRefusals : public DevAccountLinks, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DevLinkRefusals, EndTheAttemptWithTheirOutcome)
{
    const RefusalCase &c = GetParam();
    SteamLinking steam(api, opener, clock);
    attempt(steam, QString::fromLatin1(c.action));
    EXPECT_EQ(steam.outcome(), c.polled);
    if (c.confirmed) {
        runTask(steam.confirm(true));
        EXPECT_EQ(steam.outcome(), c.confirmed);
    }
    EXPECT_FALSE(steam.link()->linked);
}

INSTANTIATE_TEST_SUITE_P(DevServer, DevLinkRefusals, testing::ValuesIn(kRefusals), CaseName());

TEST_F(DevAccountLinks, LinksTwitchAndSwitchesItsDisplay)
{
    TwitchLinking twitch(api, opener, clock);
    attempt(twitch, QStringLiteral("sign-in"));
    ASSERT_EQ(twitch.step(), LinkStep::Confirm);
    runTask(twitch.confirm(true));
    ASSERT_TRUE(twitch.link()->linked);
    EXPECT_TRUE(twitch.link()->channel && twitch.link()->live);
    EXPECT_TRUE(twitch.link()->channelPage());
    // The empty first argument leaves the channel switch as it was, and false turns off only the
    // live one.
    runTask(twitch.set(std::nullopt, false));
    EXPECT_TRUE(twitch.link()->channel);
    EXPECT_FALSE(twitch.link()->live);
    runTask(twitch.unlink());
    EXPECT_FALSE(twitch.link()->linked);
    EXPECT_TRUE(twitch.link()->available);
}

} // namespace

} // namespace tarvolin
