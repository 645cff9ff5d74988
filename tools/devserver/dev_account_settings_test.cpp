// The dev server's account-settings calls, as the settings pages make them: the devices, the
// privacy choices, the intro state, the Discord link, deletion by code, and first steps offered
// to a newly signed-up account.
#include "dev_server.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "platform/memory_secure_store.h"
#include "state/session/session.h"

#include "support/async.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace tarvolin {

namespace {

// The server, the Api pointed at it and the Session are members, so gtest builds a new set for
// each test. Codes and links reach the tests through the lines the server logs.
class DevAccountSettings : public testing::Test
{
protected:
    // Signs in by `email`, signing up when the server does not know it.
    void signIn(const QString &email = QStringLiteral("demo@example.com"))
    {
        // Has to come before verify(): the log line it causes is what fills lastCode.
        runTask(session.sendCode(email));
        const Verified verified = runTask(session.verify(email, lastCode));
        if (const auto *profile = std::get_if<NeedsProfile>(&verified))
            runTask(session.signUp(profile->signupToken, QDate(2000, 1, 1), QStringLiteral("Mira"), QStringLiteral("mira")));
        ASSERT_TRUE(session.me());
    }

    // Asks the server instead of reading session.me(), so a test checks what the server has stored
    // and not what the client remembers.
    Me me() { return Me::fromJson(runTask(api.get(QStringLiteral("/me")))); }

    // Declared before the server, whose log callback writes both strings. Members are destroyed in
    // reverse order, so the strings outlive the callback.
    QString lastCode;
    QString lastLink;
    DevServer server{0, [this](const QString &line) {
        static const QRegularExpression code(QStringLiteral("^code for .*: (\\d+)$"));
        static const QRegularExpression link(QStringLiteral("^Discord link: the browser opens (\\S+)$"));
        if (const auto match = code.match(line); match.hasMatch())
            lastCode = match.captured(1);
        if (const auto match = link.match(line); match.hasMatch())
            lastLink = match.captured(1);
    }};
    // Needs the running server's address, so it stays below the server, and the session below it.
    Api api{server.baseUrl(), server.baseUrl()};
    Session session{api, std::make_shared<MemorySecureStore>()};
};

TEST_F(DevAccountSettings, ListsDevicesAndSignsOneOut)
{
    signIn();
    const JsonValue devices = runTask(api.get(QStringLiteral("/me/sessions")));
    ASSERT_EQ(devices.size(), 4);
    // Counted rather than stopped at the first hit, so two devices marked as current would fail
    // too.
    int current = 0;
    for (const JsonValue &device : devices.items())
        current += device["current"].isTrue() ? 1 : 0;
    EXPECT_EQ(current, 1);
    runTask(api.deleteResource(QStringLiteral("/me/sessions/d2")));
    EXPECT_EQ(runTask(api.get(QStringLiteral("/me/sessions"))).size(), 3);
    // This client's own session is not signed out from here.
    EXPECT_THROW(runTask(api.deleteResource(QStringLiteral("/me/sessions/d1"))), ApiError);
}

TEST_F(DevAccountSettings, KeepsPrivacyNameAndIntroForTheRun)
{
    signIn();
    runTask(api.put(QStringLiteral("/me/privacy"),
                    QJsonObject{{"friend_requests", "servers"}, {"message_requests", "friends"}, {"show_game", true}}));
    // share_common is sent only here. It must still be true after the next PUT, which leaves it
    // out.
    runTask(api.put(QStringLiteral("/me/privacy"), QJsonObject{{"friend_requests", "servers"}, {"message_requests", "friends"},
                                                               {"show_game", false}, {"share_common", true}}));
    runTask(api.put(QStringLiteral("/me/privacy"), QJsonObject{{"friend_requests", "servers"}, {"message_requests", "friends"},
                                                               {"show_game", false}, {"record_play", false}}));
    runTask(api.put(QStringLiteral("/me/intro"), QJsonObject{{"state", "later"}}));
    runTask(api.patch(QStringLiteral("/me"), QJsonObject{{"display_name", "Demo Two"}}));
    const Me now = me();
    EXPECT_EQ(now.friendRequests, "servers");
    EXPECT_EQ(now.messageRequests, "friends");
    // Each game switch sent alone keeps the ones sent before.
    EXPECT_FALSE(now.showGame);
    EXPECT_FALSE(now.recordPlay);
    EXPECT_TRUE(now.shareCommon);
    // No request above sends this switch, so this is the value the account started with.
    EXPECT_FALSE(now.shareHours);
    EXPECT_EQ(now.intro, "later");
    EXPECT_EQ(now.displayName, "Demo Two");
    EXPECT_THROW(runTask(api.put(QStringLiteral("/me/intro"), QJsonObject{{"state", "whenever"}})), ApiError);
}

TEST_F(DevAccountSettings, LinksDiscordOnceItsPageIsOpened)
{
    signIn();
    const JsonValue start = runTask(api.post(QStringLiteral("/me/discord")));
    const QString state = start["state"].text();
    EXPECT_EQ(runTask(api.get("/auth/discord/" + state)).fieldCount(), 0u);   // still waiting
    // A bare network manager stands in for the browser: it knows nothing of the Api or its token.
    QNetworkAccessManager browser;
    std::unique_ptr<QNetworkReply> page(browser.get(QNetworkRequest(QUrl(lastLink))));
    // The link counts once the page has been answered, so the state is asked again only after the
    // reply has finished.
    ASSERT_TRUE(waitUntil([&] { return page->isFinished(); }));
    EXPECT_TRUE(runTask(api.get("/auth/discord/" + state))["linked"].isTrue());
    EXPECT_EQ(me().discordName, "demo_player");
    runTask(api.deleteResource(QStringLiteral("/me/discord")));
    EXPECT_FALSE(me().discordName);
}

TEST_F(DevAccountSettings, DeletesTheAccountOnlyWithTheMailedCode)
{
    signIn();
    // Asks for a new code after signing in; the log callback overwrites lastCode with it.
    runTask(session.sendCode(QStringLiteral("demo@example.com")));
    // The trailing letter keeps this from ever equalling a real code, since lastCode is captured
    // as digits only.
    EXPECT_THROW(runTask(api.post(QStringLiteral("/me/deletion"), QJsonObject{{"code", "000000x"}})), ApiError);
    runTask(api.post(QStringLiteral("/me/deletion"), QJsonObject{{"code", lastCode}}));
}

TEST_F(DevAccountSettings, OffersFirstStepsToANewAccount)
{
    signIn(QStringLiteral("fresh@example.com"));
    EXPECT_EQ(session.me()->intro, "new");
    Gateway gateway(api.gateway(), *api.token());
    std::optional<GatewayEvent> ready;
    // Connected before open(), so the first event cannot be missed.
    QObject::connect(&gateway, &Gateway::event, &gateway, [&](const GatewayEvent &event) { ready = event; });
    gateway.open();
    ASSERT_TRUE(waitUntil([&] { return ready.has_value(); }));
    QStringList features;
    for (const JsonValue &feature : ready->d["features"].items())
        features.append(feature.text());
    EXPECT_TRUE(features.contains("first_steps"));
    gateway.close();
}

} // namespace

namespace {

TEST_F(DevAccountSettings, TakesAnUploadedAvatarAndServesIt)
{
    signIn();
    const JsonValue upload = runTask(api.post(QStringLiteral("/uploads/image")));
    const QUrl address(upload["upload_url"].text());
    // The bytes go to the address first; the upload id then names them as the avatar.
    runTask(api.upload(address, QByteArray("picture bytes")));
    runTask(api.put(QStringLiteral("/me/avatar"), QJsonObject{{"upload_id", upload["upload_id"].text()}}));
    ASSERT_EQ(me().avatarUrl, address.toString());
    // Fetched without the Api, as an image view would do it.
    QNetworkAccessManager browser;
    std::unique_ptr<QNetworkReply> picture(browser.get(QNetworkRequest(address)));
    ASSERT_TRUE(waitUntil([&] { return picture->isFinished(); }));
    EXPECT_EQ(picture->readAll(), "picture bytes");
    runTask(api.deleteResource(QStringLiteral("/me/avatar")));
    EXPECT_FALSE(me().avatarUrl);
}

} // namespace

} // namespace tarvolin
