// The notification dialog's levels, mute times and saving, and deleting the account by the
// e-mailed code down to the signed-out session.
#include "settings_fixture.h"

#include "state/store/servers.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/delete_account_dialog.h"
#include "ui/settings/notify_dialog.h"

#include "support/named_cases.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

using Mute = NotifyDialog::Mute;

// Checks how the notification dialog and the deletion dialog turn choices into requests. The two
// decisions of the notification dialog, the level to start from and the time a mute ends, are
// static functions and run as tables. The dialogs themselves are driven by their own methods over
// the fake backend, and the recorded bodies show what was sent. Replies are queued before the call
// that needs them, and runTask carries a save or a deletion to its end, so results can be read on
// the next line. The helper here builds a stored setting, unmuted when no time is given.
NotifySetting setting(NotificationLevel level, std::optional<QDateTime> until = std::nullopt)
{
    return NotifySetting{.targetId = "101", .level = level, .mutedUntil = until};
}

struct LevelCase
{
    const char *name;
    // No value means that nothing is stored for the place.
    std::optional<NotifySetting> now;
    // Whether Inherit is on offer, as for a channel but not for a conversation.
    bool inherits;
    NotificationLevel expected;
};

// Inherit is the start only where it is offered: the same stored Inherit gives Inherit with
// `inherits` true and All with it false. A missing setting follows the same rule, and a stored
// Mentions goes through unchanged.
const LevelCase kLevels[] = {
    {"channel_without_setting", std::nullopt, true, NotificationLevel::Inherit},
    {"conversation_without_setting", std::nullopt, false, NotificationLevel::All},
    {"stored_inherit_not_offered", setting(NotificationLevel::Inherit), false, NotificationLevel::All},
    {"stored_inherit_offered", setting(NotificationLevel::Inherit), true, NotificationLevel::Inherit},
    {"stored_mentions", setting(NotificationLevel::Mentions), false, NotificationLevel::Mentions},
};

class NotifyLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(NotifyLevels, StartFromTheStoredSetting)
{
    EXPECT_EQ(NotifyDialog::startLevel(GetParam().now, GetParam().inherits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Notify, NotifyLevels, testing::ValuesIn(kLevels), CaseName());

// Handed to until() as the present moment, so the expected sums do not move with the clock. It is
// in local time, as no zone is given. This and kLater must stand above kUntils, which copies them
// while the file's objects are built in order.
const QDateTime kTen(QDate(2026, 12, 26), QTime(10, 0));
// Two days ahead of the real clock, so the mute is still running whenever the tests run. It is
// read once, which makes the stored and the expected time the same value.
const QDateTime kLater = QDateTime::currentDateTimeUtc().addDays(2);

struct UntilCase
{
    const char *name;
    // No value means the mute was left alone, which differs from Mute::Off.
    std::optional<Mute> chosen;
    std::optional<NotifySetting> now;
    std::optional<QDateTime> expected;
};

// Left alone, a running mute is kept and one that has passed is dropped; Off sends no time even
// over a running mute. The timed choices count from kTen: 900 s gives 10:15, 28800 s gives 18:00
// and 86400 s gives 10:00 the next day. Forever is a real time too, the last day of the year 9999
// in UTC, so it can be told from not being muted.
const UntilCase kUntils[] = {
    {"untouched_keeps_a_mute", std::nullopt, setting(NotificationLevel::All, kLater), kLater},
    {"untouched_unmuted_sends_none", std::nullopt, setting(NotificationLevel::All), std::nullopt},
    {"untouched_past_mute_sends_none", std::nullopt, setting(NotificationLevel::All, QDateTime::currentDateTimeUtc().addDays(-1)), std::nullopt},
    {"not_muted", Mute::Off, setting(NotificationLevel::All, kLater), std::nullopt},
    {"quarter_hour", Mute::M15, std::nullopt, kTen.addSecs(900)},
    {"one_hour_at_ten_is_eleven", Mute::H1, std::nullopt, QDateTime(kTen.date(), QTime(11, 0))},
    {"eight_hours", Mute::H8, std::nullopt, kTen.addSecs(28800)},
    {"a_day", Mute::H24, std::nullopt, kTen.addSecs(86400)},
    {"until_turned_back", Mute::Forever, std::nullopt, QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC)},
};

class NotifyUntil : public testing::TestWithParam<UntilCase> {};

TEST_P(NotifyUntil, FollowsTheChosenMute)
{
    EXPECT_EQ(NotifyDialog::until(GetParam().chosen, GetParam().now, kTen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Notify, NotifyUntil, testing::ValuesIn(kUntils), CaseName());

class NotifyDialogTest : public SettingsFixture
{
protected:
    void readyWith(const QByteArray &notifications)
    {
        // The key goes in without a leading comma, because settingsReadyJson puts one before a
        // `rest` that is not empty.
        ready(settingsReadyJson(settingsMeJson(), R"("notifications":)" + notifications));
    }
};

TEST_F(NotifyDialogTest, ChangingOnlyTheLevelOfAPlaceMutedForeverKeepsItsMute)
{
    readyWith(R"([{"target_id":"101","level":"all","muted_until":"9999-12-31T00:00:00Z"}])");
    backend.on("PUT", "/api/v1/me/notifications/101",
               FakeReply::json(200, R"({"target_id":"101","level":"mentions","muted_until":"9999-12-31T00:00:00Z"})"));
    NotifyDialog dialog(*store, "general", "101", true);
    // The last constructor argument is true, so Inherit is offered beside the three levels a
    // conversation has.
    EXPECT_EQ(dialog.levels().size(), 4);
    EXPECT_EQ(dialog.statusText(), "Muted until you turn it back");
    // None of the chips stands for a mute that is already running. With none selected the mute
    // counts as untouched, and the save below sends the stored time again.
    for (ChoiceChip *chip : dialog.findChildren<ChoiceChip *>())
        EXPECT_FALSE(chip->isSelected()) << chip->text().toStdString();
    dialog.chooseLevel(NotificationLevel::Mentions);
    runTask(dialog.save());
    const QList<FakeRequest> writes = sent("PUT", "/api/v1/me/notifications/101");
    ASSERT_EQ(writes.size(), 1);
    // The body carries the time although only the level changed, because a body without it means
    // not muted. The moment is the stored one, written out again with milliseconds.
    EXPECT_EQ(writes[0].body, R"({"level":"mentions","muted_until":"9999-12-31T00:00:00.000Z"})");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The store has the new level as soon as the save ends, with no further event from the server.
    EXPECT_EQ(store->servers().notifySettings().find("101")->level, NotificationLevel::Mentions);
}

TEST_F(NotifyDialogTest, AConversationOffersThreeLevelsAndNotMutedSendsNoTime)
{
    readyWith("[]");
    backend.on("PUT", "/api/v1/me/notifications/300", FakeReply::json(200, R"({"target_id":"300","level":"nothing"})"));
    NotifyDialog dialog(*store, "Two", "300", false);
    EXPECT_EQ(dialog.levels(), (QList<NotificationLevel>{NotificationLevel::All, NotificationLevel::Mentions,
                                                         NotificationLevel::Nothing}));
    EXPECT_EQ(dialog.level(), NotificationLevel::All);
    EXPECT_TRUE(dialog.findChildren<ChoiceChip *>().first()->isSelected());   // "Not muted"
    dialog.chooseLevel(NotificationLevel::Nothing);
    dialog.chooseMute(Mute::Off);
    runTask(dialog.save());
    ASSERT_EQ(sent("PUT", "/api/v1/me/notifications/300").size(), 1);
    // Off leaves the time out of the body altogether; no null is sent in its place.
    EXPECT_EQ(sent("PUT", "/api/v1/me/notifications/300")[0].body, R"({"level":"nothing"})");
}

TEST_F(NotifyDialogTest, AFailedSaveKeepsTheDialogAndItsChoices)
{
    readyWith("[]");
    backend.on("PUT", "/api/v1/me/notifications/10", FakeReply::json(403, R"({"error":"missing_access"})"));
    NotifyDialog dialog(*store, "Server 10", "10", false);
    dialog.chooseMute(Mute::H8);
    runTask(dialog.save());
    // A QDialog that has not been closed has the result 0, which is also Rejected, so the check
    // can only be that it was not accepted.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.mute(), Mute::H8);
    // The button is usable after the failure, so the same choice can be sent again.
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

class DeletionTest : public SettingsFixture
{
protected:
    // READY has to come before the dialog is built, since the dialog takes the owned servers from
    // the store. A second call would destroy the first dialog and leave its reference dangling.
    DeleteAccountDialog &dialogFor(const QByteArrayList &guilds = kGuilds)
    {
        ready(settingsReadyJson(settingsMeJson(), {}, guilds));
        deletion = std::make_unique<DeleteAccountDialog>(*store, session, [this] { ++closes; });
        return *deletion;
    }

    // As a member of the derived fixture it is destroyed before the store and the session it
    // refers to, which belong to the bases.
    std::unique_ptr<DeleteAccountDialog> deletion;
    // Counts the calls of the callback given to the dialog.
    int closes = 0;
};

TEST_F(DeletionTest, AnOwnerIsToldToHandOverFirstAndCanOnlyClose)
{
    QByteArray owned = guildJson("30", {channelJson("301", "text", 0)});
    // The account has the id 1, so the swap makes it the owner of server 30. The other server
    // keeps its owner, and only one name may be listed.
    owned.replace(R"("owner_id":"9")", R"("owner_id":"1")");
    DeleteAccountDialog &dialog = dialogFor({kGuilds[0], owned});
    EXPECT_EQ(dialog.ownedServers(), QStringList{"Server 30"});
    EXPECT_EQ(dialog.cancelButton()->text(), "Close");
    EXPECT_TRUE(dialog.sendButton()->isHidden());
    EXPECT_TRUE(dialog.deleteButton()->isHidden());
}

TEST_F(DeletionTest, TheCodeFromTheMailDeletesTheAccountAndClosesTheSettings)
{
    DeleteAccountDialog &dialog = dialogFor();
    backend.on("POST", "/api/v1/auth/code", FakeReply::json(200, "{}"));
    backend.on("POST", "/api/v1/me/deletion", FakeReply::json(200, "{}"));
    backend.on("POST", "/api/v1/auth/logout", FakeReply::raw(204));
    runTask(dialog.send());
    ASSERT_EQ(sent("POST", "/api/v1/auth/code").size(), 1);
    EXPECT_EQ(sent("POST", "/api/v1/auth/code")[0].body, R"({"email":"me@example.com"})");
    ASSERT_TRUE(dialog.isCodeSent());
    // The x is dropped on entry, which leaves five digits, one short of a whole code.
    QTest::keyClicks(dialog.codeField(), "12345x");
    EXPECT_EQ(dialog.codeField()->text(), "12345");
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    QTest::keyClick(dialog.codeField(), Qt::Key_Return);   // five digits: nothing
    EXPECT_TRUE(sent("POST", "/api/v1/me/deletion").isEmpty());
    QTest::keyClicks(dialog.codeField(), "6");
    EXPECT_TRUE(dialog.deleteButton()->isEnabled());
    // Called directly and not by a click, so the task can be run to its end here.
    runTask(dialog.deleteAccount());
    ASSERT_EQ(sent("POST", "/api/v1/me/deletion").size(), 1);
    EXPECT_EQ(sent("POST", "/api/v1/me/deletion")[0].body, R"({"code":"123456"})");
    // The reply is an empty object, so the date does not come from it.
    EXPECT_TRUE(session.deletesOn().has_value());
    EXPECT_EQ(closes, 1);
}

TEST_F(DeletionTest, AWrongCodeStaysInTheFieldWithItsSentence)
{
    DeleteAccountDialog &dialog = dialogFor();
    backend.on("POST", "/api/v1/auth/code", FakeReply::json(200, "{}"));
    backend.on("POST", "/api/v1/me/deletion", FakeReply::json(400, R"({"error":"code_expired"})"));
    runTask(dialog.send());
    QTest::keyClicks(dialog.codeField(), "654321");
    runTask(dialog.deleteAccount());
    // The error word of the reply is turned into a sentence for the user. The code is kept, no
    // deletion date is set and the settings are not asked to close.
    EXPECT_EQ(dialog.error(), "The code has expired. Ask for a new one.");
    EXPECT_EQ(dialog.codeField()->text(), "654321");
    EXPECT_FALSE(session.deletesOn());
    EXPECT_EQ(closes, 0);
}

} // namespace

} // namespace tarvolin
