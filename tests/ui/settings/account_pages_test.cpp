// The account pages over the fake backend: what each sends and in what order, what a failure
// leaves, and what the pages show of the server's answers.
#include "settings_fixture.h"

#include "channels/method_channel.h"
#include "channels/messenger.h"
#include "state/store/account.h"
#include "state/session/startup.h"
#include "ui/common/new_mark.h"
#include "ui/common/picture_field.h"
#include "ui/common/snack_bars.h"
#include "ui/settings/alerts_page.h"
#include "ui/settings/appearance_page.h"
#include "ui/settings/data_download.h"
#include "ui/settings/delete_account_dialog.h"
#include "ui/settings/devices_page.h"
#include "ui/settings/discord_row.h"
#include "ui/settings/privacy_page.h"
#include "ui/settings/profile_page.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/startup_page.h"
#include "ui/settings/theme_tiles.h"
#include "ui/settings/toggle_switch.h"
#include "ui/settings/worded.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

// Drives the account settings pages through their real store and preferences, with a fake backend
// and hooks in place of the network, browser and file dialog. Most edits become drafts that show
// the save bar, and only save() turns them into requests or stored preferences; signing out a
// device, downloading data and linking Discord act at once. Replies and hooks have to be set
// before the action that uses them, and content() is asked for a page only after open() has shown
// it. The tests then compare the recorded requests, the store and what the page displays.
class AccountPages : public SettingsFixture
{
protected:
    // The account is loaded before a test body runs, so each test can go straight to scripting
    // replies and opening a page.
    AccountPages() { ready(settingsReadyJson()); }

    // Belongs to the page now open, so it can be used only after open().
    SaveBar &bar() { return *frame().page()->saveBar(); }
    // Gives an empty string when the window has no snack bars, so a test can check for silence
    // without a null check.
    QString toastShown() const
    {
        SnackBars *bars = SnackBars::find(&window);
        return bars ? bars->shownText() : QString();
    }
    // The account with other privacy choices, as the server answers a write.
    static QByteArray meWith(const QByteArray &friends, const QByteArray &messages)
    {
        // Only the two request settings vary; show_game stays true, which is why it is true in the
        // expected writes as well.
        return R"({"id":"1","username":"me","display_name":"Me","status":"online","email":"me@example.com","privacy":{"friend_requests":")"
               + friends + R"(","message_requests":")" + messages + R"(","show_game":true}})";
    }
};

TEST_F(AccountPages, PrivacyChoicesSaveInOrderEachWithBothSettings)
{
    // Two replies for the same address, used up in order. Each holds the account as it stands
    // after that write, so the second has both changes.
    backend.once("PUT", "/api/v1/me/privacy", FakeReply::json(200, meWith("servers", "servers")));
    backend.once("PUT", "/api/v1/me/privacy", FakeReply::json(200, meWith("servers", "friends")));
    open(QStringLiteral("Data & privacy"));
    PrivacyPage &page = content<PrivacyPage>();
    page.chooseFriendRequests(QStringLiteral("servers"));
    // The hint follows the choice before anything is saved.
    EXPECT_EQ(page.friendHint()->text(), "Only people you share a server with can send a request.");
    page.chooseMessageRequests(QStringLiteral("friends"));
    runTask(frame().page()->save());
    EXPECT_FALSE(frame().page()->error()) << frame().page()->error().value_or(QString()).toStdString();
    const QList<FakeRequest> writes = sent("PUT", "/api/v1/me/privacy");
    ASSERT_EQ(writes.size(), 2);
    // The first write changes friend requests only. It sends the stored "servers" for messages,
    // although "friends" is already chosen on the page; that choice goes out with the second
    // write. So each write makes one change but carries both settings.
    EXPECT_EQ(writes[0].body, R"({"friend_requests":"servers","message_requests":"servers","show_game":true})");
    EXPECT_EQ(writes[1].body, R"({"friend_requests":"servers","message_requests":"friends","show_game":true})");
    EXPECT_EQ(store->account().me().messageRequests, "friends");
    EXPECT_TRUE(bar().isHidden());
}

TEST_F(AccountPages, PrivacyChoiceBackToStoredLeavesNothingPending)
{
    open(QStringLiteral("Data & privacy"));
    PrivacyPage &page = content<PrivacyPage>();
    page.chooseFriendRequests(QStringLiteral("servers"));
    EXPECT_FALSE(bar().isHidden());
    // "everyone" is the stored value, so choosing it again removes the draft instead of adding a
    // write that changes nothing.
    page.chooseFriendRequests(QStringLiteral("everyone"));
    EXPECT_TRUE(bar().isHidden());
}

TEST_F(AccountPages, AFailedPrivacyWriteKeepsTheChoicePendingWithTheSentence)
{
    // The connection drops without any answer. The draft has to survive that, while the store
    // keeps the old "servers", since nothing confirmed the change.
    backend.on("PUT", "/api/v1/me/privacy", FakeReply::hangUp());
    open(QStringLiteral("Data & privacy"));
    content<PrivacyPage>().chooseMessageRequests(QStringLiteral("friends"));
    runTask(frame().page()->save());
    EXPECT_TRUE(frame().page()->drafts().dirty());
    EXPECT_TRUE(bar().text().startsWith("Could not save: cannot reach the server."));
    EXPECT_EQ(store->account().me().messageRequests, "servers");
}

TEST_F(AccountPages, ProfileIgnoresBlankAndUnchangedNames)
{
    open();
    ProfilePage &page = content<ProfilePage>();
    // Names are trimmed before they are compared: "   " becomes empty and is ignored, and " Me "
    // equals the stored "Me".
    for (const char *name : {"   ", "Me", " Me "}) {
        page.nameField()->setText(QString::fromLatin1(name));
        EXPECT_FALSE(page.nameChanged()) << name;
    }
}

TEST_F(AccountPages, ProfileStoresTheAvatarFirstAndARetryOnlyRenames)
{
    // The avatar request succeeds and the rename is refused, so the first save gets only halfway.
    backend.once("DELETE", "/api/v1/me/avatar", FakeReply::json(200, settingsMeJson()));
    backend.once("PATCH", "/api/v1/me", FakeReply::json(400, R"({"error":"bad_name"})"));
    open();
    ProfilePage &page = content<ProfilePage>();
    // An empty optional means removing the picture, not leaving it alone.
    page.pickAvatar(std::nullopt);   // remove
    EXPECT_TRUE(page.pictureField()->mark()->isMarkShown());
    EXPECT_EQ(page.pictureField()->removeButton(), nullptr);   // nothing left to remove
    EXPECT_FALSE(page.saveBar()->isHidden());
    page.nameField()->setText(QStringLiteral("  Mira "));
    ASSERT_TRUE(page.isDirty());
    runTask(page.save());
    EXPECT_EQ(sent("DELETE", "/api/v1/me/avatar").size(), 1);
    ASSERT_EQ(sent("PATCH", "/api/v1/me").size(), 1);
    EXPECT_EQ(sent("PATCH", "/api/v1/me")[0].body, R"({"display_name":"Mira"})");
    ASSERT_TRUE(page.error());
    // The avatar is done, but the refused name is still waiting to be saved.
    EXPECT_TRUE(page.isDirty());

    // Only the rename gets a new reply, because the retry must not repeat the part that succeeded.
    backend.once("PATCH", "/api/v1/me", FakeReply::json(200, settingsMeJson().replace("\"Me\"", "\"Mira\"")));
    runTask(page.save());
    // Still one request from the first save, while the renames have gone from one to two.
    EXPECT_EQ(sent("DELETE", "/api/v1/me/avatar").size(), 1);
    EXPECT_EQ(sent("PATCH", "/api/v1/me").size(), 2);
    EXPECT_EQ(store->account().me().displayName, "Mira");
    EXPECT_FALSE(page.isDirty());
    EXPECT_EQ(toastShown(), "Saved");
}

TEST_F(AccountPages, DevicesListsTheSessionsAndSignsAnotherOneOut)
{
    // The second session has an empty device name, which the page shows as a dash.
    const QByteArray both = R"([{"id":"a","device":"Windows 11","last_seen_at":"2026-12-26T10:00:00Z","current":true},)"
                            R"({"id":"b","device":"","last_seen_at":"2026-12-20T10:00:00Z","current":false}])";
    backend.once("GET", "/api/v1/me/sessions", FakeReply::json(200, both));
    // The answer for the reload after signing out, now without session b.
    backend.once("GET", "/api/v1/me/sessions",
                 FakeReply::json(200, R"([{"id":"a","device":"Windows 11","last_seen_at":"2026-12-26T10:00:00Z","current":true}])"));
    backend.on("DELETE", "/api/v1/me/sessions/b", FakeReply::raw(204));
    open(QStringLiteral("Devices"));
    DevicesPage &page = content<DevicesPage>();
    ASSERT_TRUE(waitUntil([&] { return page.state() == DevicesPage::State::Shown; }));
    QStringList texts;
    for (QLabel *label : page.findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("—"));
    EXPECT_TRUE(texts.contains("This device"));
    QList<QPushButton *> signOuts;
    for (QPushButton *button : page.findChildren<QPushButton *>()) {
        if (button->text() == u"Sign out")
            signOuts.append(button);
    }
    // The current session has the "This device" label instead of a button.
    ASSERT_EQ(signOuts.size(), 1);   // none for this device
    QTest::mouseClick(signOuts[0], Qt::LeftButton);
    // The size is part of the condition because the page was already in the Shown state before the
    // click, so the state alone could be true with the old list.
    ASSERT_TRUE(waitUntil([&] { return page.state() == DevicesPage::State::Shown && page.devices().size() == 1; }));
    EXPECT_EQ(sent("DELETE", "/api/v1/me/sessions/b").size(), 1);
}

TEST_F(AccountPages, AFailedDeviceListOffersRetry)
{
    // The first load fails and the one started by Retry succeeds. An empty list is a valid answer
    // and counts as shown, not as failed.
    backend.once("GET", "/api/v1/me/sessions", FakeReply::json(500, R"({"error":"internal"})"));
    backend.once("GET", "/api/v1/me/sessions", FakeReply::json(200, "[]"));
    open(QStringLiteral("Devices"));
    DevicesPage &page = content<DevicesPage>();
    ASSERT_TRUE(waitUntil([&] { return page.state() == DevicesPage::State::Failed; }));
    QPushButton *retry = nullptr;
    for (QPushButton *button : page.findChildren<QPushButton *>()) {
        if (button->text() == u"Retry")
            retry = button;
    }
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return page.state() == DevicesPage::State::Shown; }));
}

TEST_F(AccountPages, TheArchiveIsOfferedUnderItsNameAndASavedFileSaysSo)
{
    backend.on("GET", "/api/v1/me/archive", FakeReply::json(200, R"({"account":{"id":"1"}})"));
    QStringList offered;
    std::optional<QString> answer = QStringLiteral("/tmp/x.json");
    // Stands in for the system's save dialog. A returned path means the file was saved, and an
    // empty optional means the user cancelled. The parameters are taken by value because a
    // coroutine keeps copies of those, while a reference could outlive what it points to.
    hooks.saveFile = [&](QWidget *, QString title, QString name, QByteArray bytes)
        -> QCoro::Task<std::optional<QString>> {
        offered << title << name << QString::fromUtf8(bytes);
        co_return answer;
    };
    open(QStringLiteral("Data & privacy"));
    DataDownload &download = *content<PrivacyPage>().download();
    runTask(download.run());
    // The server's compact JSON is offered indented by two spaces, so the file can be read by a
    // person.
    EXPECT_EQ(offered, (QStringList{"Download my data", "tarvolin-data.json", "{\n  \"account\": {\n    \"id\": \"1\"\n  }\n}"}));
    EXPECT_EQ(toastShown(), "File saved");
    EXPECT_TRUE(download.isEnabled());
}

TEST_F(AccountPages, ACancelledSaveShowsNothing)
{
    backend.on("GET", "/api/v1/me/archive", FakeReply::json(200, "{}"));
    hooks.saveFile = [](QWidget *, QString, QString, QByteArray) -> QCoro::Task<std::optional<QString>> {
        // Cancelling is a choice and not a failure, so neither a success nor an error message may
        // appear.
        co_return std::nullopt;
    };
    open(QStringLiteral("Data & privacy"));
    runTask(content<PrivacyPage>().download()->run());
    EXPECT_TRUE(toastShown().isEmpty());
}

TEST_F(AccountPages, DiscordLinksThroughTheBrowserAndShowsTheName)
{
    backend.on("POST", "/api/v1/me/discord", FakeReply::json(200, R"({"state":"s1","url":"https://discord.example/a"})"));
    // The first poll finds the link not made yet and the second finds it done. The account is then
    // read again, which is where the name "mira" comes from.
    backend.once("GET", "/api/v1/auth/discord/s1", FakeReply::json(200, "{}"));
    backend.once("GET", "/api/v1/auth/discord/s1", FakeReply::json(200, R"({"linked":true})"));
    backend.on("GET", "/api/v1/me", FakeReply::json(200, settingsMeJson(R"("discord_linked":true,"discord_name":"mira")")));
    QList<QUrl> opened;
    hooks.openUrl = [&](const QUrl &url) { opened.append(url); };
    // A short interval keeps the test from waiting between polls.
    hooks.discordPoll = std::chrono::milliseconds(10);
    open();
    DiscordRow &row = *content<ProfilePage>().discordRow();
    runTask(row.link());
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://discord.example/a")});
    // Polling stops at the first linked answer; a third request would mean that it went on.
    EXPECT_EQ(sent("GET", "/api/v1/auth/discord/s1").size(), 2);
    EXPECT_EQ(row.row()->subtitle(), "Linked: mira");
    EXPECT_EQ(row.button()->text(), "Unlink");
    EXPECT_FALSE(row.isBusy());
}

TEST_F(AccountPages, CancellingTheDiscordLinkStopsThePolling)
{
    backend.on("POST", "/api/v1/me/discord", FakeReply::json(200, R"({"state":"s2","url":"https://discord.example/b"})"));
    // Every poll gets the same unfinished answer, so the attempt cannot end by succeeding.
    backend.on("GET", "/api/v1/auth/discord/s2", FakeReply::json(200, "{}"));
    hooks.openUrl = [](const QUrl &) {};
    hooks.discordPoll = std::chrono::milliseconds(20);
    open();
    DiscordRow &row = *content<ProfilePage>().discordRow();
    bool done = false;
    // Running link() to its end would wait for the cancel that comes later in this same test, so
    // it is started on the side and done reports its end. The lambda has a name because a
    // coroutine reaches its captures through the closure, which must still exist when it resumes.
    auto linking = [&]() -> QCoro::Task<> { co_await row.link(); done = true; };
    [[maybe_unused]] auto running = linking();
    // The button cancels only while the link is pending, so the click has to wait for that.
    ASSERT_TRUE(waitUntil([&] { return row.isPending(); }));
    QTest::mouseClick(row.button(), Qt::LeftButton);   // "Cancel"
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(row.button()->text(), "Link");
    EXPECT_TRUE(row.button()->isEnabled());
}

TEST_F(AccountPages, ADroppedConnectionWhileLinkingEndsTheAttemptWithItsSentence)
{
    backend.on("POST", "/api/v1/me/discord", FakeReply::json(200, R"({"state":"s3","url":"https://discord.example/c"})"));
    // One dropped poll ends the whole attempt; it is not tried again at the next interval.
    backend.on("GET", "/api/v1/auth/discord/s3", FakeReply::hangUp());
    hooks.openUrl = [](const QUrl &) {};
    hooks.discordPoll = std::chrono::milliseconds(10);
    open();
    DiscordRow &row = *content<ProfilePage>().discordRow();
    runTask(row.link());
    EXPECT_FALSE(row.isPending());
    EXPECT_EQ(row.button()->text(), "Link");
    EXPECT_EQ(toastShown(), "Cannot reach the server. Check your connection.");
}

TEST_F(AccountPages, ThemeTilesWaitForSaveAndStoreTheLook)
{
    // The row goes from three tiles to six exactly at a width of 420.
    EXPECT_EQ(ThemeTiles::perRow(419), 3);
    EXPECT_EQ(ThemeTiles::perRow(420), 6);
    open(QStringLiteral("Appearance and language"));
    ThemeTiles &tiles = content<ThemeTiles>();
    tiles.choose(QStringLiteral("dark"));
    EXPECT_EQ(tiles.shownLook(), "dark");
    // The tile shows the choice at once, but the preference keeps its old value until save().
    EXPECT_EQ(preferences.look(), "system");
    tiles.choose(QStringLiteral("system"));
    EXPECT_FALSE(frame().page()->drafts().dirty());
    tiles.choose(QStringLiteral("coral"));
    runTask(frame().page()->save());
    // One look is stored as two preferences: "coral" sets the tint and also turns the theme dark.
    EXPECT_EQ(preferences.tint(), "coral");
    EXPECT_EQ(preferences.theme(), ThemeMode::Dark);
    EXPECT_EQ(tiles.shownLook(), "coral");
}

TEST_F(AccountPages, AppearanceStoresTheSystemLanguageAsNoLocaleAndNamesTheTextSize)
{
    // Starts from a chosen language, so that clearing it can be seen.
    preferences.setLocale(QLocale(QStringLiteral("ru")));
    open(QStringLiteral("Appearance and language"));
    AppearancePage &page = content<AppearancePage>();
    EXPECT_EQ(page.scaleLabel()->text(), "Text size: 100%");
    // The label follows the draft, as a percentage: 0.85 reads as 85%.
    page.chooseScale(0.85);
    EXPECT_EQ(page.scaleLabel()->text(), "Text size: 85%");
    // An empty name stands for the system language and is stored as no locale at all.
    page.chooseLocale(QString());
    runTask(frame().page()->save());
    EXPECT_FALSE(preferences.locale().has_value());
    EXPECT_DOUBLE_EQ(preferences.textScale(), 0.85);
}

TEST_F(AccountPages, ASoundSwitchedBackLeavesNothingPending)
{
    open(QStringLiteral("Notifications"));
    AlertsPage &page = content<AlertsPage>();
    // Read instead of assumed, so the test holds whichever way the sound is set by default.
    const bool stored = preferences.soundsOn(SoundGroup::Calls);
    page.chooseSounds(SoundGroup::Calls, !stored);
    EXPECT_TRUE(frame().page()->drafts().isPending("sounds-calls"));
    EXPECT_EQ(page.soundSwitch(SoundGroup::Calls)->isChecked(), !stored);
    page.chooseSounds(SoundGroup::Calls, stored);
    EXPECT_FALSE(frame().page()->drafts().dirty());
}

// The host's side of the launch-at-sign-in channel: answers "get" with `held` and takes "set".
class WindowsPage : public AccountPages
{
protected:
    WindowsPage()
    {
        // Each call is recorded before it is answered. "set" replaces held, and both methods
        // answer with held, so a write returns the values just stored.
        host.setHandler([this](QString method, ChannelValue arguments) -> QCoro::Task<MethodAnswer> {
            calls.append({method, arguments});
            if (method == u"set")
                held = arguments;
            co_return MethodAnswer::success(held);
        });
        startup = &service;
    }

    // Members are built in this order and destroyed in reverse. The channel and the service are
    // both made from the messenger, so it has to come first.
    Messenger messenger;
    MethodChannel host{QStringLiteral("tarvolin/startup"), messenger};
    const Startup service{messenger};
    ChannelValue held = ChannelValue::Map{};
    QList<MethodCall> calls;
};

TEST_F(WindowsPage, ReadsTheHostWithItsDefaultsAndSavesThePair)
{
    open(QStringLiteral("Windows"));
    StartupPage &page = content<StartupPage>();
    // The page asks the host when it opens, and nothing is known until the answer arrives.
    ASSERT_TRUE(waitUntil([&] { return page.known().has_value(); }));
    // An empty answer: launch off, minimised on.
    EXPECT_EQ(*page.known(), (LaunchState{.minimized = true, .on = false}));
    EXPECT_FALSE(page.openSwitch()->isChecked());
    // Starting minimised means nothing while launch is off, so its row is hidden.
    EXPECT_TRUE(page.minimizedRow()->isHidden());

    // The arguments are minimised first, then on, so this turns launch on and keeps it minimised.
    page.set(true, true);
    EXPECT_FALSE(page.minimizedRow()->isHidden());
    page.set(true, false);   // back to what the host holds
    EXPECT_FALSE(frame().page()->drafts().dirty());

    page.set(true, true);
    page.set(false, true);
    runTask(frame().page()->save());
    // One "get" and one "set": the edits before save() never reached the host, and both values
    // travel in a single call.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].method, "get");
    EXPECT_EQ(calls[1], (MethodCall{"set", ChannelValue::Map{{"on", true}, {"minimized", false}}}));
    EXPECT_EQ(*page.known(), (LaunchState{.minimized = false, .on = true}));
}

TEST_F(AccountPages, AWindowsPageWithoutAHostStaysEmpty)
{
    // Nothing answers on this messenger, so the page never learns a state and must not show
    // switches with made-up values.
    Messenger lonely;
    const Startup unanswered{lonely};
    startup = &unanswered;
    open(QStringLiteral("Windows"));
    StartupPage &page = content<StartupPage>();
    settle();
    EXPECT_FALSE(page.known());
    // A switch can be out of sight through its own flag or through a hidden parent; isVisibleTo()
    // covers the second.
    EXPECT_TRUE(page.openSwitch()->isHidden() || !page.openSwitch()->isVisibleTo(&page));
}

} // namespace

namespace {

TEST(ArchiveFile, IsWrittenWholeOrNotAtAll)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("tarvolin-data.json");
    writeWhole(path, "{\"a\":1}");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "{\"a\":1}");

    // The parent folder does not exist, so the write must fail with a Worded error instead of
    // creating the folder.
    const QString nowhere = folder.filePath("missing/tarvolin-data.json");
    EXPECT_THROW(writeWhole(nowhere, "{}"), Worded);
    // The failed write leaves nothing behind; the earlier file is the only one in the folder.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot) == QStringList{"tarvolin-data.json"});
}

} // namespace

} // namespace tarvolin
