// What the chat shows around a draft: the line that spells out the times written into it, and
// the plates that stand for time tokens; and the signature test that names a pasted picture.
#include "ui/composer/composer_plates.h"
#include "ui/composer/picture_kind.h"
#include "ui/text/time_text.h"
#include "ui/composer/times_preview.h"

#include "l10n/l10n.h"

#include "support/named_cases.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate);

TEST(TimesPreview, SpellsOutEveryTokenInOrderByItsStyle)
{
    const L10n &l10n = L10n::of();
    const QDateTime first = QDateTime::fromSecsSinceEpoch(1777636800, QTimeZone::utc());
    const QDateTime second = QDateTime::fromSecsSinceEpoch(1777640400, QTimeZone::utc());
    EXPECT_EQ(TimesPreview::timesOf(QStringLiteral("no times here"), l10n, kNow), QString());
    EXPECT_EQ(TimesPreview::timesOf(QStringLiteral("in <t:1777640400:R>"), l10n, kNow),
              stamp(l10n, second, u'R', kNow));
    // Without a style the long date with hour and minute; two tokens in the order written.
    EXPECT_EQ(TimesPreview::timesOf(QStringLiteral("<t:1777640400:t> then <t:1777636800>"), l10n, kNow),
              stamp(l10n, second, u't', kNow) + QStringLiteral(" · ") + stamp(l10n, first, u'f', kNow));
    // Before 1970 is a time too; beyond the range of dates is left out.
    EXPECT_FALSE(TimesPreview::timesOf(QStringLiteral("<t:-86400:D>"), l10n, kNow).isEmpty());
    EXPECT_EQ(TimesPreview::timesOf(QStringLiteral("<t:9999999999999>"), l10n, kNow), QString());

    TimesPreview preview;
    preview.setText(QStringLiteral("plain"));
    EXPECT_TRUE(preview.isHidden());
    preview.setText(QStringLiteral("at <t:1777640400:t>"));
    EXPECT_FALSE(preview.isHidden());
}

struct PlateCase {
    const char *name;
    const char *text;
    QList<std::pair<qsizetype, qsizetype>> ranges;
    const char *wire;
};

// "Fri, 1 May, 14:00" stands for <t:1> and "Fri" alone for <t:2>, recorded in that order.
const PlateCase kPlates[] = {
    {"none", "see you", {}, "see you"},
    {"one", "at Fri, 1 May, 14:00!", {{3, 17}}, "at <t:1>!"},
    {"twice", "Fri, 1 May, 14:00 or Fri, 1 May, 14:00", {{0, 17}, {21, 17}}, "<t:1> or <t:1>"},
    // The longer plate was recorded first, so it wins where both match.
    {"first_recorded_wins", "Fri, 1 May, 14:00 and Fri", {{0, 17}, {22, 3}}, "<t:1> and <t:2>"},
    {"edited_by_one_character", "at Fri, 1 May, 14:01", {{3, 3}}, "at <t:2>, 1 May, 14:01"},
    {"case_matters", "at fri, 1 may, 14:00", {}, "at fri, 1 may, 14:00"},
};

class Plates : public testing::TestWithParam<PlateCase> {};

TEST_P(Plates, PaintAndSendOnlyWhatStillReadsAsAPlate)
{
    const PlateCase &c = GetParam();
    const QList<Plate> plates{{QStringLiteral("Fri, 1 May, 14:00"), QStringLiteral("<t:1>")},
                              {QStringLiteral("Fri"), QStringLiteral("<t:2>")}};
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(plateRanges(text, plates), c.ranges);
    EXPECT_EQ(wireOf(text, plates), QString::fromUtf8(c.wire));
    EXPECT_EQ(plateFormats(text, plates, TarvolinPalette::light()).size(), c.ranges.size());
}

INSTANTIATE_TEST_SUITE_P(ComposerText, Plates, testing::ValuesIn(kPlates), CaseName());

struct KindCase {
    const char *name;
    QByteArray bytes;
    std::optional<QString> kind;
};

const KindCase kKinds[] = {
    {"png", QByteArray::fromHex("89504e470d0a1a0a0000"), QStringLiteral("png")},
    {"png_cut_short", QByteArray::fromHex("89504e47"), std::nullopt},
    {"jpg", QByteArray::fromHex("ffd8ffe0"), QStringLiteral("jpg")},
    {"gif", QByteArray("GIF89a"), QStringLiteral("gif")},
    {"webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), QStringLiteral("webp")},
    {"riff_without_webp", QByteArray("RIFF\x10\0\0\0WAVE", 12), std::nullopt},
    {"riff_cut_before_webp", QByteArray("RIFF\x10\0", 6), std::nullopt},
    {"empty", QByteArray(), std::nullopt},
    {"text", QByteArray("hello"), std::nullopt},
};

class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, AreToldByTheFirstBytes)
{
    EXPECT_EQ(pictureKind(GetParam().bytes), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(PictureKind, Kinds, testing::ValuesIn(kKinds), CaseName());

}  // namespace

} // namespace tarvolin
