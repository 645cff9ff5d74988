// The server card and the join-by-invite content: where a cover comes from, the two forms of the
// counts strip, what the card leaves out, and the join buttons by state.
#include "platform/assets.h"
#include "ui/common/server_cover.h"
#include "ui/servers/invite_join.h"
#include "ui/servers/server_card.h"

#include "support/named_cases.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace tarvolin {

namespace {

// Checks the server card and the invite content built on it, as widgets without a backend. Tables
// pair an input with what should be seen: a cover address, the form of the counts strip, or the
// buttons and notes of a join state. Child widgets are looked up by object name, so those names
// are part of what the tests rely on, and a missing child means that the part was left out.
struct CoverCase
{
    const char *name;
    std::optional<QString> url;
    std::optional<QString> scene;
    const char *expected;   // "" for none; a leading "/" names an asset file
};

// An address that is present but empty counts as no address, so the scene is used. A scene must be
// one of the known names; "../tea" is refused even though "tea" is known, so a name cannot lead
// out of the covers folder.
const CoverCase kCovers[] = {
    {"address_wins_over_scene", QStringLiteral("https://cdn.example/c.png"), QStringLiteral("tea"),
     "https://cdn.example/c.png"},
    {"known_scene", std::nullopt, QStringLiteral("arcade"), "/covers/arcade.webp"},
    {"empty_address_falls_to_scene", QString(), QStringLiteral("hq"), "/covers/hq.webp"},
    {"unknown_scene", std::nullopt, QStringLiteral("beach"), ""},
    {"scene_that_climbs_out", std::nullopt, QStringLiteral("../tea"), ""},
    {"nothing", std::nullopt, std::nullopt, ""},
};

class ServerCovers : public testing::TestWithParam<CoverCase>
{};

TEST_P(ServerCovers, ComeFromTheAddressElseAKnownScene)
{
    const CoverCase &row = GetParam();
    QString expected = QString::fromUtf8(row.expected);
    // Where the assets lie is only known at run time, so the table holds the part after the
    // folder. Web addresses and the empty string are compared as they stand.
    if (expected.startsWith(u'/'))
        expected.prepend(assetsFolder());
    EXPECT_EQ(serverCover(row.url, row.scene), expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerCovers, testing::ValuesIn(kCovers), CaseName());

struct CountsCase
{
    const char *name;
    int faces;
    qint64 inVoice;
    bool detailed;
    int facesWidth;   // 0: no faces group
};

// One face is 28 wide, and 108 fits five faces that each add 20 after the first: 28 + 4 × 20. The
// sixth and seventh add no width. Voice alone is enough for the detailed form, but makes no faces
// group.
const CountsCase kCounts[] = {
    {"seven_faces_show_five", 7, 0, true, 108},
    {"one_face", 1, 0, true, 28},
    {"voice_without_faces", 0, 3, true, 0},
    {"nobody_online_or_in_voice", 0, 0, false, 0},
};

class ServerCardCounts : public testing::TestWithParam<CountsCase>
{};

TEST_P(ServerCardCounts, TakeTheDetailedFormOnlyWithFacesOrVoice)
{
    const CountsCase &row = GetParam();
    QStringList faces;
    for (int i = 0; i < row.faces; ++i)
        faces << QStringLiteral("https://cdn.example/%1.png").arg(i);
    ServerCard card({.name = QStringLiteral("Den"),
                     .members = 40,
                     .online = 6,
                     .inVoice = row.inVoice,
                     .faces = faces},
                    {.action = new QPushButton(QStringLiteral("Join"))});
    // The card gets its size and is shown first, so that its layout has run before the width of
    // the faces group is read.
    card.resize(420, 480);
    card.show();
    const QWidget *strip = card.findChild<QWidget *>(QStringLiteral("serverCounts"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->property("detailed").toBool(), row.detailed);
    const QWidget *group = card.findChild<QWidget *>(QStringLiteral("faces"));
    EXPECT_EQ(group ? group->width() : 0, row.facesWidth);
    QStringList texts;
    for (const QLabel *label : strip->findChildren<QLabel *>())
        texts << label->text();
    // Every row has 6 online, so the count must appear in both forms of the strip.
    EXPECT_TRUE(texts.join(u'|').contains(u"6 online")) << texts.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerCardCounts, testing::ValuesIn(kCounts), CaseName());

// A description of spaces and line breaks counts as blank. Without member or online numbers the
// whole counts strip is missing, not filled with zeros.
TEST(ServerCard, LeavesOutABlankDescriptionAndCountsItIsNotGiven)
{
    ServerCard card({.name = QStringLiteral("Den"), .about = QStringLiteral("   \n ")},
                    {.action = new QPushButton(QStringLiteral("Join"))});
    EXPECT_FALSE(card.findChild<QLabel *>(QStringLiteral("cardAbout")));
    EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("serverCounts")));
    EXPECT_FALSE(card.findChild<QToolButton *>(QStringLiteral("cardClose")));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("cardName"))->text(), u"Den");
}

InvitePreview preview()
{
    InvitePreview shown;
    shown.guildId = QStringLiteral("77");
    shown.guildName = QStringLiteral("Night Raid");
    shown.memberCount = 12;
    return shown;
}

// When another is false the button does not exist, and anotherEnabled is not checked.
struct JoinCase
{
    const char *name;
    InviteJoinState state;
    const char *main;
    bool mainEnabled;
    bool another;   // "Enter another code" is there
    bool anotherEnabled;
    bool joinedNote;
    bool error;
};

// While busy the buttons stay but cannot be pressed. A failure leaves both enabled, so the user
// can try again or enter another code. Having joined wins over an error: the note shows, the error
// does not, and the main button opens the server.
const JoinCase kJoins[] = {
    {"looking_up", {.busy = true}, "Join", false, false, false, false, false},
    {"found", {.preview = preview()}, "Join", true, true, true, false, false},
    {"joining", {.preview = preview(), .busy = true}, "Join", false, true, false, false, false},
    {"failed",
     {.preview = preview(), .error = QStringLiteral("You are banned from this server.")},
     "Join",
     true,
     true,
     true,
     false,
     true},
    {"already_there_even_with_an_error",
     {.preview = preview(),
      .joined = true,
      .error = QStringLiteral("You are banned from this server.")},
     "Open server",
     true,
     false,
     false,
     true,
     false},
};

class InviteJoinStates : public testing::TestWithParam<JoinCase>
{};

TEST_P(InviteJoinStates, ShowTheirButtonsAndNote)
{
    const JoinCase &row = GetParam();
    int closed = 0;
    // Only the third callback matters here; it counts the presses of the close button.
    InviteJoin join([] {}, [] {}, [&] { ++closed; });
    join.setState(row.state);
    join.show();
    EXPECT_EQ(join.mainButton()->text(), QString::fromUtf8(row.main));
    EXPECT_EQ(join.mainButton()->isEnabled(), row.mainEnabled);
    EXPECT_EQ(join.anotherButton() != nullptr, row.another);
    // The check above reports a missing button without stopping the test, so the pointer is tested
    // before use.
    if (join.anotherButton()) {
        EXPECT_EQ(join.anotherButton()->isEnabled(), row.anotherEnabled);
    }
    EXPECT_EQ(join.card()->findChild<QWidget *>(QStringLiteral("joinedNote")) != nullptr,
              row.joinedNote);
    EXPECT_EQ(join.card()->findChild<QLabel *>(QStringLiteral("inviteError")) != nullptr,
              row.error);
    // The close button closes, busy or not.
    auto *close = join.card()->findChild<QToolButton *>(QStringLiteral("cardClose"));
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, InviteJoinStates, testing::ValuesIn(kJoins), CaseName());

TEST(InviteJoin, TheLoadingCardIsAnnouncedAsLookingForTheServer)
{
    InviteJoin join([] {}, [] {}, [] {});
    // No state has been set, so a new InviteJoin starts out as loading.
    EXPECT_TRUE(join.card()->look().loading);
    EXPECT_EQ(join.card()->accessibleName(), u"Looking for the server");
}

} // namespace

} // namespace tarvolin
