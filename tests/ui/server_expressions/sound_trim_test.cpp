/*
 * Checks the control that picks which part of a sound is played, by keys, by mouse and at
 * different widths, on real widgets. Trimmer::make shows a SoundTrim in a window and feeds
 * reported moves back through setPart, so a test acts on a handle or the wave and then reads
 * part(), partText() or the log. Listening is checked through that log, which pairs a play line
 * with the later stop line. The drawing test compares grabbed images instead.
 */
#include "support/named_cases.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"
#include "ui/server_expressions/sound_trim.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// Notes which parts were played and stopped.
class PartLog : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    // The play line ends with the bytes of the source, here "ogg", which shows that the trimmer
    // passes on the data it was given.
    Stop playPart(qint64 startMs, qint64 endMs, double, Source source) override
    {
        const QString part = QString::number(startMs) + u'-' + QString::number(endMs);
        log << u"play "_qs + part + u' ' + QString::fromUtf8(std::get<QByteArray>(source));
        return [this, part] { log << u"stop "_qs + part; };
    }
    void disposeClips() override {}

    QStringList log;
};

// A trimmer in a window of the given width, rebuilt with every move it reports, as the dialog does.
class Trimmer : public testing::Test
{
protected:
    // Call it at the start of a test, as trim is null until then. The trimmer gets 40 pixels less
    // than the window, so 800 makes it 760 wide.
    void make(SoundPart part, int width = 800, qint64 duration = 12000, QList<std::int64_t> peaks = {10, 50, 90})
    {
        window.resize(width, 400);
        trim = new SoundTrim(std::move(peaks), duration, part, "ogg", 0.5, clips, &window);
        trim->setGeometry(0, 0, width - 40, 200);
        QObject::connect(trim, &SoundTrim::moved, trim, [this](SoundPart moved) { trim->setPart(moved); });
        window.show();
    }

    QWidget window;
    PartLog clips;
    SoundTrim *trim = nullptr;
};

struct KeyCase
{
    const char *name;
    SoundPart from;
    bool onStart;
    int key;
    Qt::KeyboardModifiers modifiers;
    SoundPart to;
    QString text;
};

// An arrow moves a handle by 100 ms, Shift by a larger step, and the result is held in bounds.
// From 5500 the end stops at 1000 + 5000 = 6000, the longest part; the start of a 300 ms part
// cannot go right; from 500 the start stops at 0.
const KeyCase kKeys[] = {
    {"shift_right_on_the_end_reaches_the_longest", {1000, 5500}, false, Qt::Key_Right, Qt::ShiftModifier,
     {1000, 6000}, u"Plays 0:01.0 — 0:06.0 · 5 s, no more"_qs},
    {"right_on_the_end", {1000, 3000}, false, Qt::Key_Right, Qt::NoModifier, {1000, 3100},
     u"Plays 0:01.0 — 0:03.1 · 2.1 s of 5"_qs},
    {"left_on_the_start", {1000, 3000}, true, Qt::Key_Left, Qt::NoModifier, {900, 3000},
     u"Plays 0:00.9 — 0:03.0 · 2.1 s of 5"_qs},
    {"right_on_the_start_of_the_shortest_part", {1000, 1300}, true, Qt::Key_Right, Qt::NoModifier, {1000, 1300},
     u"Plays 0:01.0 — 0:01.3 · 0.3 s of 5"_qs},
    {"shift_left_on_the_start_stops_at_zero", {500, 3000}, true, Qt::Key_Left, Qt::ShiftModifier, {0, 3000},
     u"Plays 0:00.0 — 0:03.0 · 3 s of 5"_qs},
};

class TrimKeys : public Trimmer, public testing::WithParamInterface<KeyCase> {};

TEST_P(TrimKeys, MoveTheFocusedHandleAndStopListening)
{
    make(GetParam().from);
    QWidget *handle = GetParam().onStart ? static_cast<QWidget *>(trim->startHandle()) : trim->endHandle();
    handle->setFocus();
    QTest::keyClick(handle, Qt::Key_Space);
    ASSERT_TRUE(trim->listening());
    QTest::keyClick(handle, Qt::Key(GetParam().key), GetParam().modifiers);
    EXPECT_EQ(trim->part(), GetParam().to);
    EXPECT_EQ(trim->partText(), GetParam().text);
    EXPECT_FALSE(trim->listening());   // a move against a limit stops it too
    EXPECT_EQ(clips.log.size(), 2);
    EXPECT_TRUE(clips.log.last().startsWith(u"stop "_qs));
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, TrimKeys, testing::ValuesIn(kKeys), CaseName());

TEST_F(Trimmer, SpaceListensFromThePartsStartAndStopsAgain)
{
    make({2000, 4000});
    trim->endHandle()->setFocus();
    QTest::keyClick(trim->endHandle(), Qt::Key_Space);
    EXPECT_EQ(trim->playPosition(), 2000);
    EXPECT_EQ(clips.log, QStringList{u"play 2000-4000 ogg"_qs});
    QTest::keyClick(trim->endHandle(), Qt::Key_Space);
    EXPECT_FALSE(trim->playPosition().has_value());
    EXPECT_EQ(clips.log, (QStringList{u"play 2000-4000 ogg"_qs, u"stop 2000-4000"_qs}));
}

TEST_F(Trimmer, TheClockStopsListeningAtThePartsEnd)
{
    make({1000, 1300});
    trim->listenButton()->click();
    ASSERT_TRUE(trim->listening());
    // PartLog gives no sign of an end, so the trimmer must time the 300 ms itself.
    ASSERT_TRUE(waitUntil([&] { return !trim->listening(); }));
    EXPECT_EQ(clips.log.last(), u"stop 1000-1300"_qs);
}

TEST_F(Trimmer, OtherKeysAreLeftAlone)
{
    make({1000, 3000});
    trim->startHandle()->setFocus();
    QTest::keyClick(trim->startHandle(), Qt::Key_Up);
    QTest::keyClick(trim->startHandle(), Qt::Key_A);
    EXPECT_EQ(trim->part(), (SoundPart{1000, 3000}));
    EXPECT_TRUE(clips.log.isEmpty());
}

TEST_F(Trimmer, DraggingTheWholePartFarRightKeepsItsLength)
{
    make({1000, 3000});
    QWidget *wave = trim->startHandle()->parentWidget();
    // Five pixels right of the start handle lies inside the part, so the press takes the whole
    // part and not a handle.
    const QPoint inside(trim->startHandle()->geometry().right() + 5, wave->height() / 2);
    QTest::mousePress(wave, Qt::LeftButton, {}, inside);
    // Built by hand to reach three times the wave's width with the button held. The part is 2000
    // ms long, so its start stops at 12000 - 2000 = 10000.
    QMouseEvent drag(QEvent::MouseMove, QPointF(wave->width() * 3, inside.y()), QPointF(), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wave, &drag);
    QTest::mouseRelease(wave, Qt::LeftButton, {}, QPoint(wave->width() - 1, inside.y()));
    EXPECT_EQ(trim->part(), (SoundPart{10000, 12000}));
}

// The bars are kept across moves: a moved part must still draw as one that started there.
TEST_F(Trimmer, AMovedPartDrawsAsOneMadeThere)
{
    const QList<std::int64_t> peaks{10, 90, 40, 70, 20, 100, 60, 30, 80, 50, 90, 15};
    make({1000, 3000}, 800, 12000, peaks);
    QWidget *wave = trim->startHandle()->parentWidget();
    const QImage first = wave->grab().toImage();
    trim->setPart({6000, 9500});
    const QImage moved = wave->grab().toImage();
    // Without this, a drawing that ignored the part would pass the last comparison as well.
    EXPECT_NE(moved, first);

    QWidget other;
    other.resize(800, 400);
    auto *made = new SoundTrim(peaks, 12000, {6000, 9500}, "ogg", 0.5, clips, &other);
    // The same size that make() gives at a width of 800; another size would change the image by
    // itself.
    made->setGeometry(0, 0, 760, 200);
    other.show();
    EXPECT_EQ(made->startHandle()->parentWidget()->grab().toImage(), moved);
}

struct LayoutCase
{
    const char *name;
    int width;
    QStringList labels;
    QString text;
    QString listen;
};

// A 7000 ms sound is marked every 2 s when wide and every 4 s when narrow, with its full length,
// to the tenth, as the last label.
const LayoutCase kLayouts[] = {
    {"wide", 800, {u"0:00"_qs, u"0:02"_qs, u"0:04"_qs, u"0:06"_qs, u"0:07.0"_qs},
     u"Plays 0:01.0 — 0:02.2 · 1.3 s of 5"_qs, u"Listen to the part"_qs},
    {"narrow", 500, {u"0:00"_qs, u"0:04"_qs, u"0:07.0"_qs}, u"0:01.0 — 0:02.2 · 1.3 s"_qs, u"Listen"_qs},
};

class TrimLayouts : public Trimmer, public testing::WithParamInterface<LayoutCase> {};

TEST_P(TrimLayouts, LabelsAndTextFollowTheWidth)
{
    // The end at 2250 ms shows how tenths are made: a position is cut, giving 0:02.2, while the
    // length of 1250 ms and the end in the accessible name are rounded, giving 1.3 s and 2.3 s.
    make({1000, 2250}, GetParam().width, 7000);
    EXPECT_EQ(trim->labels(), GetParam().labels);
    EXPECT_EQ(trim->partText(), GetParam().text);
    EXPECT_EQ(trim->listenButton()->text(), GetParam().listen);
    EXPECT_EQ(trim->startHandle()->accessibleName(), u"Part start, 1 s"_qs);
    EXPECT_EQ(trim->endHandle()->accessibleName(), u"Part end, 2.3 s"_qs);
}

INSTANTIATE_TEST_SUITE_P(ServerExpressions, TrimLayouts, testing::ValuesIn(kLayouts), CaseName());

} // namespace

} // namespace tarvolin
