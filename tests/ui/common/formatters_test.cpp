// Times, sizes, presence names and lines, and name tints.
#include "ui/common/formatters.h"

#include "api/models/presence.h"
#include "design_system/theme.h"
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "support/named_cases.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvolin {

namespace {

// Checks the helpers that turn values into what the interface shows: moments, byte counts,
// presence statuses and lines, and the tint picked for a name. Each test calls its helper directly
// and compares the exact result, with the English and Russian texts side by side where the wording
// depends on language. Nothing is shared between the tests, so they can run in any order.
TEST(ShortTime, WritesLocalDayMonthYearAndClock)
{
    const QDateTime local(QDate(2026, 3, 5), QTime(9, 7));
    EXPECT_EQ(shortTime(local), "05.03.2026 09:07");
    // The same moment given in UTC must print the same text, which holds in any time zone only if
    // shortTime converts to local time first.
    EXPECT_EQ(shortTime(local.toUTC()), "05.03.2026 09:07");
    // The year is not padded to four digits.
    EXPECT_EQ(shortTime(QDateTime(QDate(987, 12, 31), QTime(23, 59))), "31.12.987 23:59");
}

struct SizeCase
{
    const char *name;
    qint64 bytes;
    const char *text;
};

const SizeCase kSizes[] = {
    {"zero", 0, "0 B"},
    {"bytes", 512, "512 B"},
    {"last_bytes", 1023, "1023 B"},
    {"first_kilobyte", 1024, "1 KB"},
    {"kilobytes_round_half_up", 1536, "2 KB"},
    {"last_kilobytes", 1'048'575, "1024 KB"},
    {"first_megabyte", 1'048'576, "1.0 MB"},
    {"megabytes", 5'242'880, "5.0 MB"},
    {"megabytes_one_decimal", 8'388'609, "8.0 MB"},
};

class FileSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(FileSizes, NameANumberAndAUnit)
{
    EXPECT_EQ(fileSize(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Formatters, FileSizes, testing::ValuesIn(kSizes), CaseName());

TEST(StatusName, NamesEveryStatusAndFallsBackToOffline)
{
    const struct {
        const char *status;
        const char16_t *english;
        const char16_t *russian;
    } names[] = {
        {"online", u"Online", u"В сети"},
        {"mobile", u"Online on mobile", u"В сети с телефона"},
        {"idle", u"Idle", u"Неактивен"},
        {"busy", u"Do not disturb", u"Не беспокоить"},
        {"invisible", u"Invisible", u"Невидимка"},
        {"offline", u"Offline", u"Не в сети"},
        {"Online", u"Offline", u"Не в сети"},
        {"", u"Offline", u"Не в сети"},
    };
    for (const auto &name : names) {
        // As the presence reader takes the text: one it does not know is offline.
        const auto status = fromWire<PresenceStatus>(name.status).value_or(PresenceStatus::Offline);
        EXPECT_EQ(statusName(L10nEn::instance(), status), QString::fromUtf16(name.english));
        EXPECT_EQ(statusName(L10nRu::instance(), status), QString::fromUtf16(name.russian));
    }
}

TEST(PresenceLine, PrefersTheStatusLineToTheGame)
{
    const L10n &en = L10nEn::instance();
    EXPECT_EQ(presenceLine(en, std::nullopt), std::nullopt);
    Presence presence;
    presence.status = PresenceStatus::Online;
    // A status alone gives no line.
    EXPECT_EQ(presenceLine(en, presence), std::nullopt);
    presence.activity = "Chess";
    EXPECT_EQ(presenceLine(en, presence), "Playing Chess");
    EXPECT_EQ(presenceLine(L10nRu::instance(), presence), QStringLiteral(u"Играет в Chess"));
    // The activity is still set here, so this shows which of the two wins.
    presence.customStatus = "☕ back soon";
    EXPECT_EQ(presenceLine(en, presence), QStringLiteral(u"☕ back soon"));
}

TEST(TintOf, PicksBySumOfCodeUnits)
{
    const TarvolinPalette &p = TarvolinTheme::palette(Brightness::Dark, {});
    // An empty name sums to 0 and takes the first tint.
    EXPECT_EQ(tintOf(p, ""), p.accentSoft);
    // 'a' is 97: 97 % 6 == 1.
    EXPECT_EQ(tintOf(p, "a"), p.infoSoft);
    EXPECT_EQ(tintOf(p, "ab"), tintOf(p, "ba"));
    // The order matters: the remainder of the sum by 6 is the index into this list.
    const QColor tints[] = {p.accentSoft, p.infoSoft, p.successSoft,
                            p.warningSoft, p.amberSoft, p.dangerSoft};
    // The digit '0' is 48 and 48 % 6 is 0, so the six digits visit each tint once.
    for (int shift = 0; shift < 6; ++shift)
        EXPECT_EQ(tintOf(p, QString(QChar(u'0' + shift))), tints[(48 + shift) % 6]) << shift;
    // A surrogate pair counts as its two units.
    const QString emoji = QStringLiteral(u"🎮");
    // The units are 55356 and 57262; their sum 112618 leaves 4, which is amberSoft.
    EXPECT_EQ(tintOf(p, emoji), tints[(emoji[0].unicode() + emoji[1].unicode()) % 6]);
}

} // namespace

} // namespace tarvolin
