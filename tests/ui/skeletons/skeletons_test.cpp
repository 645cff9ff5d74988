// Loading placeholders: when their bones and the connecting notice appear, how they lay out.
#include "design_system/motion.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "support/async.h"
#include "support/named_cases.h"
#include "ui/skeletons/app_skeleton.h"
#include "ui/skeletons/bones.h"
#include "ui/skeletons/cards_skeleton.h"
#include "ui/skeletons/messages_skeleton.h"
#include "ui/skeletons/people_skeleton.h"
#include "ui/skeletons/rows_skeleton.h"
#include "ui/skeletons/shots_skeleton.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace tarvolin {

namespace {

// The shapes are needed without painting, so the bones are cast to their concrete type. A cast to
// a reference throws if the type is different, which fails the test instead of returning null.
const BoneCanvas &canvasOf(const Skeleton &skeleton)
{
    return dynamic_cast<const BoneCanvas &>(*skeleton.bones());
}

// The number of text lines of each message, in list order: the shapes between two avatars,
// less the name and the time.
QList<int> lineCounts(const BoneShapes &shapes)
{
    QList<int> counts;
    for (const BoneShape &shape : shapes) {
        // A 40 x 40 shape is an avatar and opens a new count at -2. The name and the time bring it
        // to 0, and each line adds one: two lines give -2, -1, 0, 1, 2. The first shape must be an
        // avatar, as last() needs an entry.
        if (shape.rect.size() == QSizeF(40, 40))
            counts.append(-2);
        else
            ++counts.last();
    }
    return counts;
}

// The theme is set before each test builds its widgets, and the stored language is cleared
// afterwards, because both are shared by the whole process.
class SkeletonTest : public testing::Test
{
protected:
    void SetUp() override { TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false); }
    void TearDown() override { ActiveLanguage::instance().setStoredLocale({}); }
};

TEST_F(SkeletonTest, BonesAppearOnlyAfterTheDelay)
{
    // The clock starts before the placeholder is built, so the time measured can't be shorter than
    // the placeholder's own delay.
    QElapsedTimer clock;
    clock.start();
    RowsSkeleton rows(3, true);
    rows.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rows.bones()->isVisible());
    // Until the bones show, the placeholder takes no room, so content that loads quickly causes no
    // jump. Its accessible name is there from the start.
    EXPECT_EQ(rows.sizeHint(), QSize(0, 0));
    EXPECT_EQ(rows.accessibleName(), QStringLiteral("Loading…"));

    ASSERT_TRUE(waitUntil([&] { return rows.bones()->isVisible(); }));
    EXPECT_GE(clock.elapsed(), 150);
    // Three rows of 60 and two one-pixel gaps between them make 182.
    EXPECT_EQ(rows.sizeHint().height(), 3 * 60 + 2);

    ActiveLanguage::instance().setStoredLocale(QStringLiteral("ru"));
    EXPECT_EQ(rows.accessibleName(), QStringLiteral("Загрузка…"));
}

// The mark is set on the parent before the child is created, and the check follows show() with no
// wait in between.
TEST_F(SkeletonTest, SkeletonsInsideAShownPlaceholderShowAtOnce)
{
    QWidget area;
    Skeleton::showAtOnce(&area);
    auto *people = new PeopleSkeleton(3, true, &area);
    area.show();
    EXPECT_TRUE(people->bones()->isVisible());
}

// The table is built before main() creates the application, when no widget may exist yet. It
// therefore holds functions that make the widgets, and the test that calls one owns the result.
struct NaturalSize {
    const char *name;
    std::function<Skeleton *()> make;
    QSize size;
};

// Without a width to fit, lists lay out 600 wide and panels 480 wide.
const NaturalSize kNaturalSizes[] = {
    // From the top the list starts at message 3: two, three and two lines of text.
    {"messages", [] { return new MessagesSkeleton(3, false); }, {600, 16 + 53 + 20 + 73 + 20 + 53 + 16}},
    {"people_with_heading", [] { return new PeopleSkeleton(2, true); }, {16 + 32 + 8 + 140 + 16, 16 + 10 + 14 + 32 + 14 + 32 + 16}},
    {"cards", [] { return new CardsSkeleton; }, {480, 3 * 90 + 2 * 8}},
    {"rows", [] { return new RowsSkeleton(2, false); }, {36 + 12 + 200, 60 + 1 + 60}},
    // Cells (480 - 2 x 12) / 3 = 152 wide: two rows of 152 x 9 / 16 + 8 + 10, 12 apart.
    {"shots", [] { return new ShotsSkeleton; }, {480, 219}},
};

class NaturalSizes : public SkeletonTest, public testing::WithParamInterface<NaturalSize> {};

// The canvas is measured and not the skeleton, whose own hint is empty until its bones show. For
// the shots, a cell is 85.5 + 18 = 103.5 high, and two rows with a gap of 12 make 219.
TEST_P(NaturalSizes, FitTheLayout)
{
    const std::unique_ptr<Skeleton> skeleton(GetParam().make());
    EXPECT_EQ(canvasOf(*skeleton).sizeHint(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Skeletons, NaturalSizes, testing::ValuesIn(kNaturalSizes), CaseName());

// The line counts follow a fixed pattern, so a placeholder looks the same each time it is shown.
TEST_F(SkeletonTest, MessagesVaryTheirLinesAndKeepThemInBounds)
{
    MessagesSkeleton fromBottom(8, true);
    EXPECT_EQ(lineCounts(canvasOf(fromBottom).shapes(QSizeF(600, 900))), (QList<int>{1, 3, 1, 2, 3, 2, 1, 3}));

    // The first message's first line takes fraction 0.6 of the line width, which stays
    // within 40 and 640 however narrow or wide the list.
    const auto firstLine = [&](qreal width) { return canvasOf(fromBottom).shapes(QSizeF(width, 900)).at(3).rect.width(); };
    // 100 - 84 leaves 16, which is raised to 40, so the line is 24 wide.
    EXPECT_DOUBLE_EQ(firstLine(100), 0.6 * 40);
    EXPECT_DOUBLE_EQ(firstLine(600), 0.6 * (600 - 84));
    // 2000 - 84 leaves 1916, which is cut to 640, so the line is 384 wide.
    EXPECT_DOUBLE_EQ(firstLine(2000), 0.6 * 640);
}

TEST_F(SkeletonTest, MessagesFromTheBottomSitAtTheBottomAndLoseTheirTop)
{
    MessagesSkeleton fromBottom(2, true);
    const BoneShapes roomy = canvasOf(fromBottom).shapes(QSizeF(600, 1000));
    EXPECT_EQ(roomy.last().rect.bottom(), 1000 - 16);
    // In a height of 60 the messages don't fit. The last one keeps its distance from the bottom,
    // so everything moves up by 1000 - 60 = 940 and the top is cut off.
    const BoneShapes tight = canvasOf(fromBottom).shapes(QSizeF(600, 60));
    EXPECT_LT(tight.first().rect.top(), 0);
    EXPECT_EQ(tight.last().rect.bottom(), roomy.last().rect.bottom() - 940);

    MessagesSkeleton fromTop(2, false);
    EXPECT_EQ(canvasOf(fromTop).shapes(QSizeF(600, 1000)).first().rect.topLeft(), QPointF(16, 16));
}

// One case per language: `region` is the accessible name of the whole placeholder and `notice`
// that of the message inside it.
struct Language {
    const char *name;
    const char *locale;
    QString region;
    QString notice;
};

const Language kLanguages[] = {
    {"english", "en", QStringLiteral("Connecting…"), QStringLiteral("Connecting to the server…")},
    {"russian", "ru", QStringLiteral("Подключаемся…"), QStringLiteral("Подключаемся к серверу…")},
};

class AppSkeletonNotice : public SkeletonTest, public testing::WithParamInterface<Language> {};

// The notice exists from the start but stays hidden until the time in slowMs has passed, so a
// quick connection shows no message.
TEST_P(AppSkeletonNotice, ShowsOnlyOnceConnectingTakesLong)
{
    ActiveLanguage::instance().setStoredLocale(QString::fromLatin1(GetParam().locale));
    QElapsedTimer clock;
    clock.start();
    AppSkeleton skeleton(nullptr, {.slowMs = 300});
    skeleton.resize(1000, 700);
    skeleton.show();
    EXPECT_EQ(skeleton.accessibleName(), GetParam().region);
    // The search ignores visibility, because the test must find the notice while it is still
    // hidden.
    const auto notice = [&] {
        for (QWidget *child : skeleton.findChildren<QWidget *>()) {
            if (child->accessibleName() == GetParam().notice)
                return child;
        }
        // The cast gives both returns the same type, which the lambda needs to work out its own.
        return static_cast<QWidget *>(nullptr);
    };
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->isVisible());

    ASSERT_TRUE(waitUntil([&] { return notice()->isVisible(); }));
    EXPECT_GE(clock.elapsed(), 300);
}

INSTANTIATE_TEST_SUITE_P(Skeletons, AppSkeletonNotice, testing::ValuesIn(kLanguages), CaseName());

TEST_F(SkeletonTest, NoticeAppearsWithoutFadingWhenMotionIsReduced)
{
    // This setting is shared by the whole process, so it is switched back below once the notice
    // has appeared.
    motion::setReduced(true);
    AppSkeleton skeleton(nullptr, {.slowMs = 50});
    skeleton.resize(1000, 700);
    skeleton.show();
    QWidget *notice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *child : skeleton.findChildren<QWidget *>()) {
            if (child->accessibleName() == QStringLiteral("Connecting to the server…") && child->isVisible())
                notice = child;
        }
        return notice != nullptr;
    }));
    motion::setReduced(false);
    // The notice's dot, drawn in full on the first frame.
    const QPoint dot = notice->mapTo(&skeleton, QPoint(12 + 4, notice->height() / 2));
    // During a fade this pixel would be a blend with the background, so an exact match shows that
    // there was none.
    EXPECT_EQ(skeleton.grab().toImage().pixelColor(dot), TarvolinPalette::dark().warning);
}

// Each case gives a window width and tells which of the two lists must be visible at it.
struct WindowWidth {
    const char *name;
    int width;
    bool messages;
    bool members;
};

// Each limit is tested on both sides: 599 and 600 for the messages, 1439 and 1440 for the members.
const WindowWidth kWidths[] = {
    {"narrow", 599, false, false},
    {"medium", 600, true, false},
    {"below_members", 1439, true, false},
    {"with_members", 1440, true, true},
};

class AppSkeletonLayout : public SkeletonTest, public testing::WithParamInterface<WindowWidth> {};

TEST_P(AppSkeletonLayout, FollowsTheWindowWidthWithListsShownAtOnce)
{
    AppSkeleton skeleton;
    skeleton.resize(GetParam().width, 700);
    skeleton.show();
    auto *messages = skeleton.findChild<MessagesSkeleton *>();
    auto *members = skeleton.findChild<PeopleSkeleton *>();
    // Both lists exist at every width tested. The narrow layouts hide them and don't leave them
    // out.
    ASSERT_TRUE(messages && members);
    EXPECT_EQ(messages->isVisible(), GetParam().messages);
    EXPECT_EQ(members->isVisible(), GetParam().members);
    // No wait for the lists: the window's placeholder is itself already on screen.
    EXPECT_EQ(messages->bones()->isVisible(), GetParam().messages);
    EXPECT_EQ(members->bones()->isVisible(), GetParam().members);
    if (GetParam().messages) {
        // The messages start to the right of 72 + 280 = 352 pixels and below the top 52.
        EXPECT_EQ(messages->geometry().topLeft(), QPoint(72 + 280, 52));
    }
    if (GetParam().members) {
        // The members fill a strip 239 wide at the right edge: in a window of 1440 it starts at
        // 1201 and is 648 high.
        EXPECT_EQ(members->geometry(), QRect(GetParam().width - 239, 52, 239, 700 - 52));
    }
}

INSTANTIATE_TEST_SUITE_P(Skeletons, AppSkeletonLayout, testing::ValuesIn(kWidths), CaseName());

}  // namespace

} // namespace tarvolin
