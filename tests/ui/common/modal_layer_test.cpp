// The one layer dialogs open on: where the panel stands in wide and narrow windows, scrolling when
// it does not fit, keys and focus while it is open, presses on the scrim, and staying in front.
#include "ui/common/modal_layer.h"

#include "design_system/theme.h"
#include "ui/common/keep_on_top.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tarvolin {

namespace {

// A window with a field that held the focus before, and a dialog of two buttons and a field.
struct Window
{
    explicit Window(QSize size)
    {
        TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark, u"", 1.0), false);
        window.resize(size);
        before = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        dialog = new QDialog(&window);
        auto *column = new QVBoxLayout(dialog);
        field = new QLineEdit(dialog);
        first = new QPushButton(QStringLiteral("One"), dialog);
        last = new QPushButton(QStringLiteral("Two"), dialog);
        column->addWidget(field);
        column->addWidget(first);
        column->addWidget(last);
    }

    QWidget window;
    QLineEdit *before;
    QDialog *dialog;
    QLineEdit *field;
    QPushButton *first;
    QPushButton *last;
};

struct PlaceCase {
    const char *name;
    QSize window;
    ModalPlacement placement;
    QSize dialogMinimum;
    QRect expected;   // where the panel stands
};

const PlaceCase kPlaces[] = {
    // 320 wide and 200 high plus the frame's two pixels, centred.
    {"wide_centred", {1000, 700}, {.width = 320}, {0, 200}, {339, 249, 322, 202}},
    // Above the centre: of the 450 pixels to spare, 0.6 of a half above the panel.
    {"wide_above_centre", {1000, 700}, {.width = 320, .alignY = -0.4}, {0, 200}, {339, 24 + 135, 322, 202}},
    {"narrow_fills_the_window", {560, 700}, {.width = 320}, {0, 200}, {0, 0, 560, 700}},
    // A sheet is the whole width, as high as the dialog with its top line, along the bottom.
    {"narrow_sheet", {560, 700}, {.width = 320, .narrowForm = NarrowForm::Sheet}, {0, 200}, {0, 499, 560, 201}},
    // Never beyond 24 pixels from the window's edges, nor 90 % of its height as a sheet; a dialog
    // that scrolls has its 10-pixel scroll bar beside it, not over its width.
    {"wide_too_tall", {1000, 720}, {.width = 320}, {0, 900}, {334, 24, 332, 672}},
    {"wide_too_tall_of_fixed_width", {1000, 720}, {.width = 320}, {320, 900}, {334, 24, 332, 672}},
    {"sheet_too_tall", {560, 700}, {.narrowForm = NarrowForm::Sheet}, {0, 900}, {0, 70, 560, 630}},
};

class ModalPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(ModalPlaces, StandWhereTheFormSays)
{
    const PlaceCase &row = GetParam();
    Window at(row.window);
    at.dialog->setMinimumSize(row.dialogMinimum);
    ModalLayer *layer = ModalLayer::open(at.dialog, row.placement);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->geometry(), at.window.rect());
    EXPECT_EQ(layer->panelRect(), row.expected);
    // The dialog keeps its height; the room around it scrolls where the panel is shorter.
    auto *scroll = layer->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(at.dialog->height(), row.dialogMinimum.height());
    const bool cut = row.dialogMinimum.height() > row.expected.height();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, cut);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modal, ModalPlaces, testing::ValuesIn(kPlaces), CaseName());

TEST(Modal, NarrowWindowKeepsAWidthTheDialogFixesLater)
{
    Window at({560, 700});
    ModalLayer *layer = ModalLayer::open(at.dialog);
    ASSERT_NE(layer, nullptr);
    at.window.show();
    // As a dialog does when its content changes, for the wide window it was made for.
    at.dialog->setFixedWidth(400);
    at.dialog->layout()->addWidget(new QPushButton(QStringLiteral("Three"), at.dialog));
    EXPECT_TRUE(waitUntil([&] { return at.dialog->width() == 560; })) << at.dialog->width();
}

// In a narrow window a form fixed at 400 wide takes the whole width, and, having nothing that
// grows, keeps its own height at the top instead of spreading its lines down the window.
TEST(Modal, ANarrowFormTakesTheWidthAndKeepsItsHeight)
{
    Window at({560, 700});
    at.dialog->setFixedWidth(400);
    ModalLayer *layer = ModalLayer::open(at.dialog, {.width = 400});
    ASSERT_NE(layer, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->panelRect(), QRect(0, 0, 560, 700));
    EXPECT_EQ(at.dialog->width(), 560);
    EXPECT_EQ(at.dialog->y(), 0);
    EXPECT_EQ(at.dialog->height(), at.dialog->sizeHint().height());
    EXPECT_LT(at.dialog->height(), 700);
}

TEST(Modal, FocusGoesInStaysInsideAndComesBack)
{
    Window at({1000, 700});
    std::optional<int> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await showModal(at.dialog); };
    auto task = run();
    EXPECT_EQ(QApplication::focusWidget(), at.field);
    // Tab goes round the dialog's own controls, both ways.
    QTest::keyClick(at.field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), at.first);
    QTest::keyClick(at.first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), at.last);
    QTest::keyClick(at.last, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), at.field);
    QTest::keyClick(at.field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), at.last);
    // Escape closes it as a refusal, and the focus is back where it was.
    QTest::keyClick(at.last, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QDialog::Rejected);
    EXPECT_FALSE(ModalLayer::of(at.dialog)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), at.before);
}

// Focus that lands outside the dialog, behind it or nowhere, comes back inside, so Tab and
// Escape still reach the dialog; a layer in front of it keeps the focus it takes.
TEST(Modal, FocusThatLandsOutsideComesBackInside)
{
    struct Leave
    {
        const char *name;
        std::function<void(Window &)> away;
    };
    const Leave leaves[] = {
        {"the focused control goes", [](Window &at) { delete at.field; }},
        {"a control behind takes it", [](Window &at) { at.before->setFocus(); }},
        {"the focus is cleared", [](Window &at) { at.first->clearFocus(); }},
    };
    for (const Leave &leave : leaves) {
        Window at({1000, 700});
        std::optional<int> result;
        auto run = [&]() -> QCoro::Task<> { result = co_await showModal(at.dialog); };
        auto task = run();
        at.first->setFocus();
        leave.away(at);
        ASSERT_TRUE(waitUntil([&] { return at.dialog->isAncestorOf(QApplication::focusWidget()); }))
            << leave.name;
        QWidget *inside = QApplication::focusWidget();
        QTest::keyClick(inside, Qt::Key_Tab);
        EXPECT_TRUE(at.dialog->isAncestorOf(QApplication::focusWidget())) << leave.name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); })) << leave.name;
    }

    Window at({1000, 700});
    ModalLayer::open(at.dialog);
    auto *card = new QWidget(&at.window);
    new KeepOnTop(card);
    auto *cardField = new QLineEdit(card);
    card->show();
    cardField->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cardField);
}

TEST(Modal, APressOnTheScrimClosesAndOneOnThePanelDoesNot)
{
    Window at({1000, 700});
    std::optional<int> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await showModal(at.dialog, {.width = 320}); };
    auto task = run();
    ModalLayer *layer = ModalLayer::of(at.dialog);
    QTest::mouseClick(layer, Qt::LeftButton, {}, layer->panelRect().topLeft());
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value());
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QDialog::Rejected);
}

TEST(Modal, TheWindowsShortcutsWaitWhileADialogIsOpen)
{
    Window at({1000, 700});
    int fired = 0;
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), &at.window);
    QObject::connect(shortcut, &QShortcut::activated, &at.window, [&] { ++fired; });
    QTest::keyClick(at.before, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    ModalLayer::open(at.dialog);
    QTest::keyClick(at.field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    at.dialog->accept();
    QTest::keyClick(at.before, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(fired, 2);
}

TEST(Modal, ALayerStaysInFrontOfCardsRaisedOrAddedLater)
{
    Window at({1000, 700});
    auto *card = new QWidget(&at.window);
    card->show();
    ModalLayer *layer = ModalLayer::open(at.dialog);
    const auto onTop = [&] { return at.window.children().last() == layer; };
    ASSERT_TRUE(onTop());
    card->raise();
    EXPECT_TRUE(waitUntil(onTop));
    auto *later = new QWidget(&at.window);
    later->show();
    EXPECT_TRUE(waitUntil(onTop));
    // A dialog opened from the dialog stands in front of it, and stays there.
    auto *second = new QDialog(&at.window);
    ModalLayer *inFront = ModalLayer::open(second);
    card->raise();
    EXPECT_TRUE(waitUntil([&] { return at.window.children().last() == inFront; }));
    const qsizetype first = at.window.children().indexOf(layer);
    EXPECT_GT(first, at.window.children().indexOf(card));
}

// The ring card takes the focus as it shows over an open dialog: Escape there still closes the
// dialog, so the next press reaches the window rather than closing the dialog on the scrim.
TEST(Modal, EscapeOnARingCardInFrontClosesTheDialogBehindIt)
{
    Window at({1000, 700});
    std::optional<int> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await showModal(at.dialog, {.width = 320}); };
    auto task = run();
    auto *ring = new QWidget(&at.window);
    auto *answer = new QPushButton(QStringLiteral("Answer"), ring);
    new KeepOnTop(ring, KeepOnTop::Band::Ring);
    ring->setGeometry(400, 10, 200, 60);
    ring->show();
    answer->setFocus();
    QTest::keyClick(answer, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QDialog::Rejected);
    EXPECT_FALSE(ModalLayer::of(at.dialog)->isVisible());
    QTest::mouseClick(at.before, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), at.before);
    // With nothing open behind it, Escape on the card changes nothing.
    answer->setFocus();
    QTest::keyClick(answer, Qt::Key_Escape);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), answer);
}

TEST(Modal, TheLayerGoesWithItsDialog)
{
    Window at({1000, 700});
    QPointer<ModalLayer> layer = ModalLayer::open(at.dialog);
    delete at.dialog;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(layer.isNull());
}

}  // namespace

} // namespace tarvolin
