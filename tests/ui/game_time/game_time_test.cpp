// The game-time picker: the zone offset's text, where the dialog starts, what counts as past,
// the token it writes, the zone line in several zones, and its token in the composer's message.
#include "ui/game_time/game_time.h"

#include "../composer/composer_fixture.h"

#include "ui/actions/expression_actions.h"

#include "support/named_cases.h"
#include "support/scoped_time_zone.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QPushButton>

namespace tarvolin {

namespace {

// Covers the picker from its helpers up to a sent message. Tables check the offset text and the
// starting hour, the dialog is then driven through its pick methods and read back through at(),
// token() and its widgets, and the last tests open it from the composer. Local time decides most
// results, so a ScopedTimeZone is set before a dialog is built in the picker and zone tests.
struct OffsetCase
{
    const char *name;
    int seconds;
    const char16_t *text;
};

// Hours and minutes come from the size of the offset and the sign is written separately: -12600
// seconds is 3 hours 30 minutes west, not -4 hours plus 30 minutes. The minus is U+2212, not a
// hyphen, and zero takes a plus.
const OffsetCase kOffsets[] = {
    {"zero", 0, u"UTC+0"},
    {"whole_hours", 3 * 3600, u"UTC+3"},
    {"half_hour", 5 * 3600 + 1800, u"UTC+5:30"},
    {"west_half_hour", -(3 * 3600 + 1800), u"UTC\u22123:30"},
    {"west_whole", -8 * 3600, u"UTC\u22128"},
    {"quarter", 5 * 3600 + 45 * 60, u"UTC+5:45"},
};

class GameTimeOffsets : public testing::TestWithParam<OffsetCase> {};

TEST_P(GameTimeOffsets, WriteSignHoursAndOnlyRemainingMinutes)
{
    EXPECT_EQ(utcOffset(GetParam().seconds), QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(GameTime, GameTimeOffsets, testing::ValuesIn(kOffsets), CaseName());

struct StartCase
{
    const char *name;
    QDateTime opened;
    QDateTime start;
};

// The start is strictly later than the opening time, so 9:00 sharp gives 10:00. Minutes and
// seconds are dropped, and from 23:00 on the date moves too, even into the next year.
const StartCase kStarts[] = {
    {"afternoon", QDateTime(QDate(2026, 5, 1), QTime(14, 23, 41)), QDateTime(QDate(2026, 5, 1), QTime(15, 0))},
    {"whole_hour", QDateTime(QDate(2026, 5, 1), QTime(9, 0)), QDateTime(QDate(2026, 5, 1), QTime(10, 0))},
    {"late_evening", QDateTime(QDate(2026, 5, 1), QTime(23, 40)), QDateTime(QDate(2026, 5, 2), QTime(0, 0))},
    {"new_year", QDateTime(QDate(2026, 12, 31), QTime(23, 5)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
};

class GameTimeStarts : public testing::TestWithParam<StartCase> {};

TEST_P(GameTimeStarts, AtTheNextWholeHour)
{
    ScopedTimeZone zone("Europe/Moscow");
    EXPECT_EQ(gameTimeStart(GetParam().opened), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(GameTime, GameTimeStarts, testing::ValuesIn(kStarts), CaseName());

class GameTimePicker : public testing::Test
{
protected:
    QPushButton *insert() const { return dialog.findChild<QPushButton *>(QStringLiteral("insertGameTime")); }

    // Declared before the dialog because members are built in order: the zone must be in force
    // when the dialog works out its start, and it is restored only after the dialog is gone.
    ScopedTimeZone zone{"Europe/Moscow"};
    const QDateTime opened = QDateTime(QDate(2026, 5, 1), QTime(14, 23));
    GameTimeDialog dialog{opened};
};

TEST_F(GameTimePicker, APastTimeWarnsAndCannotBeInserted)
{
    // isVisible() is false for a child of a hidden window, so the preview checks need the dialog
    // on screen.
    dialog.show();
    EXPECT_FALSE(dialog.isPast());
    EXPECT_TRUE(insert()->isEnabled());
    auto *preview = dialog.findChild<QLabel *>(QStringLiteral("gameTimePreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // An hour before the opening time, then the opening minute itself: both are past.
    for (const QTime time : {QTime(13, 0), QTime(14, 23)}) {
        dialog.pickTime(time);
        EXPECT_TRUE(dialog.isPast()) << time.toString().toStdString();
        EXPECT_FALSE(insert()->isEnabled());
        EXPECT_FALSE(preview->isVisible());
    }
    // The first minute after the opening at 14:23 is the earliest that can be inserted.
    dialog.pickTime(QTime(14, 24));
    EXPECT_FALSE(dialog.isPast());
    EXPECT_TRUE(insert()->isEnabled());
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(GameTimePicker, DaysRunFromTheOpeningDayFor366DaysAndKeepTheTime)
{
    EXPECT_EQ(dialog.firstDay(), QDate(2026, 5, 1));
    // 1 May 2026 plus 366 days; 365 days would end on 1 May 2027. Both ends can be picked.
    EXPECT_EQ(dialog.lastDay(), QDate(2027, 5, 2));
    // The 59 seconds are dropped, as at() shows below with 20:30.
    dialog.pickTime(QTime(20, 30, 59));
    dialog.pickDay(QDate(2026, 6, 12));
    EXPECT_EQ(dialog.at(), QDateTime(QDate(2026, 6, 12), QTime(20, 30)));
    // A day before the range is moved to the first day rather than refused.
    dialog.pickDay(QDate(2026, 4, 30));
    EXPECT_EQ(dialog.at().date(), QDate(2026, 5, 1));
}

TEST_F(GameTimePicker, TheFormChangesOnlyTheStyleLetter)
{
    const QDateTime at = dialog.at();
    // 15:00 in Moscow is 12:00 UTC, so the token holds 1777636800 whichever style is chosen.
    const QString seconds = QString::number(at.toSecsSinceEpoch());
    EXPECT_EQ(dialog.token(), "<t:" + seconds + ":f>");
    dialog.setRelative(true);
    EXPECT_EQ(dialog.at(), at);
    EXPECT_EQ(dialog.token(), "<t:" + seconds + ":R>");
    dialog.setRelative(false);
    EXPECT_EQ(dialog.token(), "<t:" + seconds + ":f>");
}

struct ZoneCase
{
    const char *name;
    const char *zone;
    const char16_t *line;
};

// The dialog starts at 15:00 local time on 1 May 2026.
const ZoneCase kZones[] = {
    {"moscow", "Europe/Moscow", u"Your zone: UTC+3"},
    {"india", "Asia/Kolkata", u"Your zone: UTC+5:30 · 12:30 in Moscow"},
    {"newfoundland", "America/St_Johns", u"Your zone: UTC\u22122:30 · 20:30 in Moscow"},
    {"greenwich", "UTC", u"Your zone: UTC+0 · 18:00 in Moscow"},
};

class GameTimeZones : public testing::TestWithParam<ZoneCase> {};

// The Moscow part is the same instant converted: 15:00 in India is 9:30 UTC, so 12:30 in Moscow,
// and 15:00 in Newfoundland, on summer time in May, is 17:30 UTC, so 20:30. In the Moscow zone
// itself it would repeat the local time and is left out.
TEST_P(GameTimeZones, NameTheOffsetAndMoscowTimeElsewhere)
{
    ScopedTimeZone zone(GetParam().zone);
    const GameTimeDialog dialog(QDateTime(QDate(2026, 5, 1), QTime(14, 23)));
    EXPECT_EQ(dialog.zoneText(), QString::fromUtf16(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(GameTime, GameTimeZones, testing::ValuesIn(kZones), CaseName());

// The composer's "Set a game time" through the real picker.
class GamePicks : public ExpressionActions
{
public:
    bool canPickGameTime() const override { return true; }
    QCoro::Task<std::optional<QString>> pickGameTime(QWidget *context) override
    {
        // The namespace is spelled out because the bare name would find this method and call
        // itself without end.
        return tarvolin::pickGameTime(context);
    }
};

class GameTimeInComposer : public ComposerFixture
{
protected:
    // The picker opens through a coroutine, so the dialog is looked for until it is visible. The
    // result is null if none turned up, which callers check before using it.
    GameTimeDialog *openPicker()
    {
        composer->setExpressions(&picks);
        composer->insertTime();
        GameTimeDialog *dialog = nullptr;
        waitUntil([&] {
            dialog = composer->findChild<GameTimeDialog *>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    GamePicks picks;
};

TEST_F(GameTimeInComposer, InsertPutsTheTokenIntoTheMessage)
{
    GameTimeDialog *dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    dialog->setRelative(true);
    // Read before the click, since the dialog may be gone once it is accepted.
    const QString token = dialog->token();
    EXPECT_TRUE(token.endsWith(":R>"));
    dialog->findChild<QPushButton *>(QStringLiteral("insertGameTime"))->click();
    // The token sits in the composer as a plate, and the message may be sent only once it is
    // there. The posted content must still be the raw token.
    ASSERT_TRUE(waitUntil([&] { return !model().text().plates().isEmpty(); }));
    backend.on("POST", "/api/v1/channels/101/messages", FakeReply::json(200, messageJson("700", "101", "1")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(posts().first().json()["content"].text(), token);
}

TEST_F(GameTimeInComposer, CancelInsertsNothing)
{
    GameTimeDialog *dialog = openPicker();
    ASSERT_NE(dialog, nullptr);
    // Closing may hide the dialog or delete it; the QPointer lets the wait accept either without
    // touching a dead object.
    QPointer<GameTimeDialog> watched = dialog;
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return !watched || !watched->isVisible(); }));
    EXPECT_TRUE(model().text().plates().isEmpty());
    EXPECT_TRUE(text().isEmpty());
}

} // namespace

} // namespace tarvolin
