// The pure parts of the profiles: how a cover and a frame are read, where a profile head puts its
// framed avatar, where the floating card stands beside its anchor, what the person actions show
// for each relation, and the own status line with its expiry on a fed clock.
#include "l10n/l10n_en.h"
#include "l10n/l10n_ru.h"
#include "ui/profiles/beside.h"
#include "ui/profiles/look_reading.h"
#include "ui/profiles/profile_card.h"
#include "ui/text/status_line_text.h"

#include "support/named_cases.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

struct CoverCase
{
    const char *name;
    // A missing cover and an empty one are separate inputs: nullopt leaves look.cover unset, while
    // "" sets it to an empty string. Both must end in the name tint.
    std::optional<const char *> cover;
    const char *scene;    // the scene's file name, "" for none
    qint64 colour;        // 0xRRGGBB, -1 for none (the name tint)
};

// The digits after the hash count as one hexadecimal number cut to its low 24 bits. So "#FF4A3B7A"
// loses its FF and gives 0x4A3B7A, and "#fff" gives 0x000FFF, a blue, not white as in the CSS
// shorthand. A sign, a 0x prefix or a space is what a lenient number parser might let through, and
// each must be refused.
const CoverCase kCovers[] = {
    {"scene", "lounge", "covers/lounge.webp", -1},
    {"last_scene", "arcade", "covers/arcade.webp", -1},
    {"scene_other_case_is_neither", "Lounge", "", -1},
    {"offered_colour", "#4A3B7A", "", 0x4A3B7A},
    {"lower_case_colour", "#4a3b7a", "", 0x4A3B7A},
    {"eight_digits_keep_the_low_six", "#FF4A3B7A", "", 0x4A3B7A},
    {"short_colour", "#fff", "", 0x000FFF},
    {"hash_alone", "#", "", -1},
    {"not_hexadecimal", "#zzzzzz", "", -1},
    {"sign_after_hash", "#-4A3B7A", "", -1},
    {"prefix_after_hash", "#0x4A3B7A", "", -1},
    {"space_inside", "#4A 3B7A", "", -1},
    {"no_hash", "4A3B7A", "", -1},
    {"empty", "", "", -1},
    {"none", std::nullopt, "", -1},
};

class CoverReading : public testing::TestWithParam<CoverCase> {};

TEST_P(CoverReading, GivesSceneColourOrNameTint)
{
    const CoverCase &c = GetParam();
    Look look;
    if (c.cover)
        look.cover = QString::fromUtf8(*c.cover);
    const look_reading::CoverFill fill = look_reading::coverFillOf(look);
    if (*c.scene) {
        ASSERT_TRUE(fill.scene);
        EXPECT_TRUE(fill.scene->endsWith(QString::fromUtf8(c.scene)));
    } else {
        EXPECT_FALSE(fill.scene);
    }
    if (c.colour < 0) {
        EXPECT_FALSE(fill.colour);
    } else {
        ASSERT_TRUE(fill.colour);
        EXPECT_EQ(fill.colour->rgb(), QRgb(0xFF000000 | c.colour));
        // rgb() reports full opacity whatever the colour's alpha is, so the line above can't
        // notice a translucent fill and the alpha needs its own check.
        EXPECT_EQ(fill.colour->alpha(), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, CoverReading, testing::ValuesIn(kCovers), CaseName());

TEST(FrameReading, DrawsOnlyTheEightFramesByExactName)
{
    // The names come from frames() itself, so each name on offer must have a file; the count
    // checked after the loop keeps an empty list from passing unnoticed.
    for (const QString &frame : look_reading::frames()) {
        const std::optional<QString> file = look_reading::frameFileOf(frame);
        ASSERT_TRUE(file) << frame.toStdString();
        EXPECT_TRUE(file->endsWith(QStringLiteral("frames/") + frame + QStringLiteral(".svg")));
    }
    EXPECT_EQ(look_reading::frames().size(), 8);
    for (const char *other : {"Crown", "crown ", "halo", ""})
        EXPECT_FALSE(look_reading::frameFileOf(QString::fromUtf8(other))) << other;
    EXPECT_FALSE(look_reading::frameFileOf(std::nullopt));
}

struct HeadCase
{
    const char *name;
    qreal size;
    qreal cover;
    qreal side, disc, left, top, height;
};

// The rows fit these sums: side = 1.2 × size, disc = size + 12 but no more than side, top = cover
// − side / 2, height = cover + side / 2. For "card" the last two are 88 − 52.8 = 35.2 and 88 +
// 52.8 = 140.8. For size 50 the disc would be 62 and is held to 60. The left value keeps the bare
// avatar's edge at 22: 13.2 + (105.6 − 88) / 2, and likewise 14 + 8 and 17 + 5.
const HeadCase kHeads[] = {
    {"card", 88, 88, 105.6, 100, 13.2, 35.2, 140.8},
    {"side_panel", 80, 96, 96, 92, 14, 48, 144},
    {"small_avatar_caps_the_disc", 50, 60, 60, 60, 17, 30, 90},
};

class HeadGeometry : public testing::TestWithParam<HeadCase> {};

TEST_P(HeadGeometry, CentresTheFramedSquareOnTheCoversEdge)
{
    const HeadCase &c = GetParam();
    EXPECT_DOUBLE_EQ(look_reading::framedSide(c.size), c.side);
    EXPECT_DOUBLE_EQ(look_reading::ringDisc(c.size), c.disc);
    const look_reading::HeadPlaces places = look_reading::headPlaces(c.size, c.cover);
    EXPECT_NEAR(places.square.x(), c.left, 1e-9);
    EXPECT_NEAR(places.square.y(), c.top, 1e-9);
    EXPECT_NEAR(places.height, c.height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Profiles, HeadGeometry, testing::ValuesIn(kHeads), CaseName());

// The area is 1000 × 700 and the card 340 × 400 unless a row says otherwise.
struct BesideCase
{
    const char *name;
    QRect anchor;
    bool above;
    QSize card;
    QPoint expected;
};

// Beside the anchor, x is its left + width + 8, and the card must end by 1000 − 8 = 992. With
// width 544 that is 652 + 340 = 992 and fits; with 545 it is 993, so the card goes left, to 100 −
// 8 − 340 = −248, which is held to 8. A low anchor lifts the card to 692 − 400 = 292. Above, y is
// the anchor's top − 8 − height, as in 650 − 8 − 300 = 342, and x is held between 8 and 652.
const BesideCase kBesides[] = {
    {"right_of_the_anchor", {100, 50, 200, 30}, false, {340, 400}, {308, 50}},
    {"near_the_right_edge_goes_left", {800, 50, 150, 30}, false, {340, 400}, {452, 50}},
    {"just_fits_on_the_right", {100, 50, 544, 30}, false, {340, 400}, {652, 50}},
    {"one_too_many_goes_left", {100, 50, 545, 30}, false, {340, 400}, {8, 50}},
    {"near_the_bottom_rises", {100, 600, 50, 30}, false, {340, 400}, {158, 292}},
    {"taller_than_the_room_stays_at_the_top", {100, 600, 50, 30}, false, {340, 684}, {158, 8}},
    {"no_box_stands_at_the_corner", {}, false, {340, 400}, {8, 8}},
    {"above_at_the_bottom", {20, 650, 200, 40}, true, {340, 300}, {20, 342}},
    {"above_near_the_right_edge", {900, 650, 80, 40}, true, {340, 300}, {652, 342}},
    {"above_near_the_top", {20, 100, 200, 40}, true, {340, 300}, {20, 8}},
    {"above_near_the_left_edge", {0, 650, 200, 40}, true, {340, 300}, {8, 342}},
};

class BesidePlacement : public testing::TestWithParam<BesideCase> {};

TEST_P(BesidePlacement, StaysEightFromTheAnchorAndTheEdges)
{
    const BesideCase &c = GetParam();
    EXPECT_EQ(beside::place(c.anchor, c.above, QSize(1000, 700), c.card), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BesidePlacement, testing::ValuesIn(kBesides), CaseName());

TEST(BesidePlacement, LeavesEightFreeOnEverySide)
{
    EXPECT_EQ(beside::roomIn(QSize(1000, 700)), QSize(984, 684));
    // 10 − 16 would be −6; the room stops at zero, so a tiny area never gives a negative size.
    EXPECT_EQ(beside::roomIn(QSize(10, 10)), QSize(0, 0));
}

struct RelationCase
{
    const char *name;
    RelationshipKind kind;
    bool blocked, message, friendButton, friends;
};

// Friendship swaps the friend button for a note, and a block takes away both the button and
// messages. Pending requests match the stranger's row because only the button's presence is
// checked here.
const RelationCase kRelations[] = {
    {"stranger", RelationshipKind::None, false, true, true, false},
    {"incoming", RelationshipKind::Incoming, false, true, true, false},
    {"outgoing", RelationshipKind::Outgoing, false, true, true, false},
    {"friend", RelationshipKind::Friend, false, true, false, true},
    {"blocked", RelationshipKind::Blocked, true, false, false, false},
};

class PersonRowsByRelation : public testing::TestWithParam<RelationCase> {};

TEST_P(PersonRowsByRelation, ShowWhatTheRelationAllows)
{
    const RelationCase &c = GetParam();
    const PersonRows rows = personRowsOf(c.kind);
    EXPECT_EQ(rows.blockedNote, c.blocked);
    EXPECT_EQ(rows.message, c.message);
    EXPECT_EQ(rows.friendButton, c.friendButton);
    EXPECT_EQ(rows.friendsNote, c.friends);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PersonRowsByRelation, testing::ValuesIn(kRelations), CaseName());

// Local times in Berlin; the expiry is compared as a UTC instant.
struct ClearCase
{
    const char *name;
    StatusClear clear;
    const char *now;        // local
    const char *expected;   // UTC, "" for none
};

// Berlin is at UTC+1 in winter and UTC+2 in summer. Today ends at the next local midnight strictly
// after now, so 00:00 on 11 March gives 00:00 on 12 March, which is 23:00Z on the 11th. On 28
// March that midnight still comes before the clock change at 02:00, hence 23:00Z, while in July it
// is 22:00Z. The timed choices just add to now: 23:45 + 30 minutes is 00:15 local, or 23:15Z.
const ClearCase kClears[] = {
    {"never", StatusClear::Never, "2026-03-10T12:00:00", ""},
    {"half_an_hour", StatusClear::Minutes30, "2026-03-10T23:45:00", "2026-03-10T23:15:00Z"},
    {"an_hour", StatusClear::Hour1, "2026-03-10T12:00:00", "2026-03-10T12:00:00Z"},
    {"four_hours_across_midnight", StatusClear::Hours4, "2026-03-10T22:00:00", "2026-03-11T01:00:00Z"},
    {"today_at_noon", StatusClear::Today, "2026-03-10T12:00:00", "2026-03-10T23:00:00Z"},
    {"today_a_minute_before_midnight", StatusClear::Today, "2026-03-10T23:59:00", "2026-03-10T23:00:00Z"},
    {"today_at_midnight_is_the_next_one", StatusClear::Today, "2026-03-11T00:00:00", "2026-03-11T23:00:00Z"},
    {"today_on_new_years_eve", StatusClear::Today, "2026-12-31T23:59:00", "2026-12-31T23:00:00Z"},
    {"today_before_summer_time", StatusClear::Today, "2026-03-28T20:00:00", "2026-03-28T23:00:00Z"},
    {"today_in_summer", StatusClear::Today, "2026-07-01T08:00:00", "2026-07-01T22:00:00Z"},
};

class StatusClearing : public testing::TestWithParam<ClearCase> {};

TEST_P(StatusClearing, CountsFromTheLocalTimeNow)
{
    // Must be in force before the parsing below: the strings carry no offset, so they are read as
    // local time, and the search for midnight needs the same zone.
    const ScopedTimeZone berlin("Europe/Berlin");
    const ClearCase &c = GetParam();
    const QDateTime now = QDateTime::fromString(QString::fromUtf8(c.now), Qt::ISODate);
    ASSERT_TRUE(now.isValid());
    const std::optional<QDateTime> at = statusClearsAt(c.clear, now);
    if (!*c.expected) {
        EXPECT_FALSE(at);
        return;
    }
    ASSERT_TRUE(at);
    EXPECT_EQ(at->toUTC().toString(Qt::ISODate), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Profiles, StatusClearing, testing::ValuesIn(kClears), CaseName());

struct LineCase
{
    const char *name;
    std::optional<const char *> text, emoji, activity;
    const char *english, *russian;
};

// Emoji and text are joined by a space, and the playing text follows after " · ". The prompt to
// set a line appears only when there is nothing to show. An empty activity counts as none, so it
// must not leave a bare "Playing".
const LineCase kLines[] = {
    {"nothing", std::nullopt, std::nullopt, std::nullopt, "Set a status line", "Задать строку статуса"},
    {"text", "brb", std::nullopt, std::nullopt, "brb", "brb"},
    {"emoji_alone", std::nullopt, "🎮", std::nullopt, "🎮", "🎮"},
    {"emoji_and_text", "raid", "🎮", std::nullopt, "🎮 raid", "🎮 raid"},
    {"playing_alone", std::nullopt, std::nullopt, "Chess", "Playing Chess", "Играет в Chess"},
    {"both", "brb", std::nullopt, "Chess", "brb · Playing Chess", "brb · Играет в Chess"},
    {"empty_activity", std::nullopt, std::nullopt, "", "Set a status line", "Задать строку статуса"},
};

class OwnStatusLine : public testing::TestWithParam<LineCase> {};

TEST_P(OwnStatusLine, JoinsTheCustomStatusAndThePlayingText)
{
    const LineCase &c = GetParam();
    std::optional<CustomStatus> custom;
    // Made only when a part is given, so the "nothing" row passes no custom status at all instead
    // of one with both parts unset.
    if (c.text || c.emoji) {
        custom = CustomStatus{};
        if (c.text)
            custom->text = QString::fromUtf8(*c.text);
        if (c.emoji)
            custom->emoji = QString::fromUtf8(*c.emoji);
    }
    const std::optional<QString> activity = c.activity ? std::optional(QString::fromUtf8(*c.activity)) : std::nullopt;
    EXPECT_EQ(ownStatusLine(L10nEn::instance(), custom, activity), QString::fromUtf8(c.english));
    EXPECT_EQ(ownStatusLine(L10nRu::instance(), custom, activity), QString::fromUtf8(c.russian));
}

INSTANTIATE_TEST_SUITE_P(Profiles, OwnStatusLine, testing::ValuesIn(kLines), CaseName());

}  // namespace

} // namespace tarvolin
