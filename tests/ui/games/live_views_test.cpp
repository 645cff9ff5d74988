// The live-stream views: the channel address made only from a login that is one, the thumbnail's
// once-a-minute parameter, the viewer chip in both languages and both forms, the live line and
// meta line with and without a game, and every tap target of the card leading to one page.
#include "ui/games/live_views.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"

#include "support/named_cases.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Each row gives a login and the one page it may open, or null when the login must be refused.
struct LoginCase
{
    const char *name;
    const char *login;
    const char *page;   // null: nothing opens
};

// The two alphabet rows stand on either side of the length limit: a to y is 25 letters and opens a
// page, a to z is 26 and does not.
const LoginCase kLogins[] = {
    {"Plain", "timur_plays", "https://www.twitch.tv/timur_plays"},
    {"LongestAllowed", "abcdefghijklmnopqrstuvwxy", "https://www.twitch.tv/abcdefghijklmnopqrstuvwxy"},
    {"TooLong", "abcdefghijklmnopqrstuvwxyz", nullptr},
    {"Empty", "", nullptr},
    {"Slash", "a/../settings", nullptr},
    {"Query", "a?b=1", nullptr},
    {"Space", "a b", nullptr},
    {"NotAscii", "тимур", nullptr},
};

class StreamLogins : public testing::TestWithParam<LoginCase>
{
};

// The opener passed in records addresses instead of starting a browser, so a refused login shows
// as an empty list.
TEST_P(StreamLogins, OpenOnlyAChannelPage)
{
    QList<QUrl> opened;
    // fromUtf8 matters for the Cyrillic row; the expected pages are plain ASCII, so fromLatin1 is
    // enough for them.
    watchStream(QString::fromUtf8(GetParam().login), [&](const QUrl &address) { opened.append(address); });
    if (GetParam().page) {
        // ASSERT, not EXPECT: with an empty list the next line would read past its end.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toString(), QString::fromLatin1(GetParam().page));
    } else {
        EXPECT_TRUE(opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(LiveViews, StreamLogins, testing::ValuesIn(kLogins), CaseName());

// Builds a stream that began 30 seconds ago, which the meta line still words as just now. It has
// no thumbnail, and no viewer count unless one is given.
LiveStream stream(std::optional<QString> game, std::optional<qint64> viewers = std::nullopt)
{
    return LiveStream{.login = "timur_plays", .title = "Till dawn",
                      .startedAt = QDateTime::currentDateTimeUtc().addSecs(-30), .game = std::move(game),
                      .viewers = viewers};
}

TEST(LiveViews, AddTheMinuteToTheThumbnailsAddress)
{
    // This is second 36059. Divided by 60 it gives 600 and 59 left over, so rounding up instead of
    // down would show as m=601.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(600 * 60 + 59, Qt::UTC);
    EXPECT_EQ(live_views::thumbnailAt("https://cdn.example.com/t.jpg", at), u"https://cdn.example.com/t.jpg?m=600");
    // An address that already has a query takes the minute after "&", since a second "?" would not
    // start a new parameter.
    EXPECT_EQ(live_views::thumbnailAt("https://cdn.example.com/t.jpg?w=320", at),
              u"https://cdn.example.com/t.jpg?w=320&m=600");
    EXPECT_TRUE(StreamThumb(stream("Go"), 5, false).pictureAddress().isEmpty()) << "no thumbnail: the placeholder";
}

// The language is shared by the whole process, so the stored locale is set for each pass and
// cleared at the end; otherwise later tests would run in Russian.
TEST(LiveViews, CountViewersInEitherLanguage)
{
    for (const char *locale : {"en", "ru"}) {
        ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(locale));
        const bool russian = QByteArray(locale) == "ru";
        // One and three need different Russian endings, so a plain singular and plural pair would
        // not pass.
        EXPECT_EQ(StreamThumb(stream("Go", 1), 5, false).viewersText(), russian ? u"1 зритель" : u"1 viewer");
        EXPECT_EQ(StreamThumb(stream("Go", 3), 5, false).viewersText(), russian ? u"3 зрителя" : u"3 viewers");
        // With true as the last argument the chip holds the bare number, the same in both
        // languages.
        EXPECT_EQ(StreamThumb(stream("Go", 1), 0, true).viewersText(), u"1");
        EXPECT_TRUE(StreamThumb(stream("Go"), 5, false).viewersText().isEmpty()) << "no count: no chip, not a zero";
    }
    ActiveLanguage::instance().setStoredLocale({});
}

TEST(LiveViews, NameTheGameWhenThereIsOne)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Expected texts come from the same L10n the views use, so the comparisons do not depend on
    // the wording.
    const L10n &l10n = L10n::of();
    EXPECT_EQ(live_views::liveText(stream("Copper Marches")), l10n.liveWithGame("Copper Marches"));
    // A game that is present but empty counts as no game, just like nullopt.
    EXPECT_EQ(live_views::liveText(stream(QString())), l10n.nowLive());
    EXPECT_EQ(live_views::liveText(stream(std::nullopt)), l10n.nowLive());
    EXPECT_EQ(live_views::metaLine(stream("Go"), now), QStringLiteral("Go · ") + l10n.playedJustNow());
    EXPECT_EQ(live_views::metaLine(stream(QString()), now), l10n.playedJustNow());
    LiveStream long_ = stream(std::nullopt);
    // One day and 60 seconds before `now`, just past the 24-hour mark. `now` is passed in, so the
    // age does not shift while the test runs.
    long_.startedAt = now.addDays(-1).addSecs(-60);
    EXPECT_EQ(live_views::metaLine(long_, now), l10n.playedOver24Hours());
}

TEST(LiveViews, LeadFromEveryTapTargetToTheSamePage)
{
    QList<QUrl> opened;
    const BrowserOpener open = [&](const QUrl &address) { opened.append(address); };
    StreamCard card(stream("Go", 12), open);
    card.resize(320, 320);
    card.show();
    QWidget *frame = card.findChild<QWidget *>(QStringLiteral("stream-card"));
    ASSERT_TRUE(frame);
    // The point is 12 pixels in and 4 up from the frame's lower left corner, away from the
    // thumbnail and the button, so the card itself has to take the press.
    QTest::mouseClick(&card, Qt::LeftButton, {}, frame->geometry().bottomLeft() + QPoint(12, -4));
    QTest::mouseClick(card.findChild<StreamThumb *>(), Qt::LeftButton);
    card.findChild<QPushButton *>(QStringLiteral("stream-watch"))->click();
    TwitchChannelLink link("timur_plays", open);
    // The link is not shown or laid out, so it gets its size by hand; a mouseClick without a
    // position aims at the middle.
    link.resize(link.sizeHint());
    EXPECT_EQ(link.address(), u"twitch.tv/timur_plays");
    QTest::mouseClick(&link, Qt::LeftButton);
    // One address for each of the four presses. The exact count also catches a press handled
    // twice, say by the thumbnail and again by the card around it.
    ASSERT_EQ(opened.size(), 4);
    for (const QUrl &address : opened)
        EXPECT_EQ(address, QUrl("https://www.twitch.tv/timur_plays"));
}

}  // namespace

} // namespace tarvolin
