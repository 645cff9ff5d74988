// The keyboard focus ring: every control that Tab reaches shows it in the palette's focus
// colour, text fields keep their own focused border, and a press of the pointer takes it away.
#include "design_system/focus_ring.h"
#include "design_system/looks.h"
#include "design_system/theme.h"

#include "support/wait_until.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

// A painted control of our own that takes the keyboard, as rows and tiles do.
class Tile : public QWidget
{
public:
    explicit Tile(QWidget *parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(60, 40);
    }
};

class FocusRingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark, u"", 1.0), false);
        auto *row = new QHBoxLayout(&window);
        field = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("Save"), &window);
        tool = new QToolButton(&window);
        tile = new Tile(&window);
        for (QWidget *control : {static_cast<QWidget *>(field), static_cast<QWidget *>(button),
                                 static_cast<QWidget *>(tool), static_cast<QWidget *>(tile)})
            row->addWidget(control);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
    }

    // The colour drawn on the control's left edge, half way down.
    QColor edgeOf(QWidget *control)
    {
        const QImage picture = window.grab().toImage();
        const QPoint at = control->mapTo(&window, QPoint(1, control->height() / 2));
        return picture.pixelColor(at);
    }

    // The colour drawn in the control's middle.
    QColor middleOf(QWidget *control)
    {
        const QImage picture = window.grab().toImage();
        return picture.pixelColor(control->mapTo(&window, QPoint(control->width() / 2, 2)));
    }

    QWidget window;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
    QToolButton *tool = nullptr;
    Tile *tile = nullptr;
};

TEST_F(FocusRingTest, FollowsTabAcrossEveryKindOfControl)
{
    const QColor focus = TarvolinTheme::paletteOf(&window).focus;
    EXPECT_EQ(FocusRing::instance().target(), nullptr);
    for (QWidget *control : {static_cast<QWidget *>(button), static_cast<QWidget *>(tool),
                             static_cast<QWidget *>(tile)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(FocusRing::instance().target(), control);
        const QColor edge = edgeOf(control);
        EXPECT_LE(std::abs(edge.red() - focus.red()) + std::abs(edge.green() - focus.green())
                      + std::abs(edge.blue() - focus.blue()), 60)
            << edge.name().toStdString() << " instead of " << focus.name().toStdString();
    }
}

TEST_F(FocusRingTest, TextFieldsAndPointerFocusGetNone)
{
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(FocusRing::instance().target(), button);
    // Back into the field: its own border marks it.
    QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(FocusRing::instance().target(), nullptr);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(FocusRing::instance().target(), button);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(FocusRing::instance().target(), nullptr);
}

TEST_F(FocusRingTest, AControlHiddenAfterAClickPassesTheFocusOnWithoutARing)
{
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), button);
    // As a button that closes its part of the screen does: the toolkit hands the focus on as Tab would.
    button->hide();
    EXPECT_NE(QApplication::focusWidget(), button);
    EXPECT_EQ(FocusRing::instance().target(), nullptr);
    // The keys bring it back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(FocusRing::instance().target(), nullptr);
}

// A button focused by a press or by a program is drawn as at rest: only the keys show its focus.
TEST_F(FocusRingTest, ButtonsShowTheirFocusOnlyWhenTheKeysMovedIt)
{
    setLook(tool, looks::icon);
    tool->setFixedSize(40, 40);
    for (QWidget *control : {static_cast<QWidget *>(button), static_cast<QWidget *>(tool)}) {
        field->setFocus(Qt::OtherFocusReason);
        const QColor rest = middleOf(control);
        for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::MouseFocusReason, Qt::PopupFocusReason}) {
            control->setFocus(reason);
            ASSERT_TRUE(control->hasFocus());
            EXPECT_EQ(middleOf(control), rest) << control->metaObject()->className() << " " << reason;
        }
        field->setFocus(Qt::OtherFocusReason);
        while (QApplication::focusWidget() != control)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(middleOf(control), rest) << control->metaObject()->className();
        // A press elsewhere takes the ring away, and the fill with it.
        QTest::mouseClick(tile, Qt::LeftButton);
        control->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(middleOf(control), rest) << control->metaObject()->className();
    }
}

TEST_F(FocusRingTest, GoesWithItsControl)
{
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(FocusRing::instance().target(), button);
    delete button;
    button = nullptr;
    EXPECT_EQ(FocusRing::instance().target(), nullptr);
}

}  // namespace

} // namespace tarvolin
