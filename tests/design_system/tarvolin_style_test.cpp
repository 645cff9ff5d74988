// The app's style paints the common widgets in the theme in force without a style sheet: the
// looks of buttons by state, the sizes that layouts rest on, and a theme change reaching widgets
// already shown.
#include "design_system/compositing.h"
#include "design_system/control_looks.h"
#include "colour_expect.h"
#include "design_system/looks.h"
#include "design_system/tarvolin_style.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleOption>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolin {

namespace {

QColor pixelAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

int scaled(int size, qreal scale)
{
    return int(std::lround(size * scale));
}

class StyleTest : public testing::Test
{
protected:
    void SetUp() override { TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false); }
    void TearDown() override { TarvolinTheme::apply(TarvolinTheme::build(Brightness::Dark), false); }
};

TEST_F(StyleTest, AppHasNoStyleSheet)
{
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(qobject_cast<TarvolinStyle *>(QApplication::style()));
}

// The least sizes each look had in the style sheet, so layouts keep their places.
struct SizeCase {
    const char *look;
    int height;
    int leastWidth;
};

TEST_F(StyleTest, ButtonsKeepTheirLeastSizes)
{
    const SizeCase cases[] = {
        {"", tokens::textButtonHeight, 0},
        {looks::filled, tokens::buttonMinSize, tokens::buttonMinSize},
        {looks::outlined, tokens::buttonMinSize, tokens::buttonMinSize},
        {looks::bordered, tokens::buttonMinSize, tokens::buttonMinSize},
        {looks::borderedDanger, tokens::buttonMinSize, tokens::buttonMinSize},
        {looks::destructive, tokens::buttonMinSize, tokens::buttonMinSize},
        {looks::icon, tokens::buttonMinSize, tokens::buttonMinSize},
    };
    for (const SizeCase &c : cases) {
        QPushButton empty;
        QPushButton worded(QStringLiteral("Save changes"));
        if (*c.look) {
            setLook(&empty, c.look);
            setLook(&worded, c.look);
        }
        worded.ensurePolished();
        EXPECT_EQ(empty.sizeHint().height(), c.height) << c.look;
        EXPECT_GE(empty.sizeHint().width(), c.leastWidth) << c.look;
        const int label = worded.fontMetrics().size(Qt::TextShowMnemonic, worded.text()).width();
        if (QByteArray(c.look) != looks::icon) {
            const int sides = 2 * (buttonBox(buttonKind(&worded)).side + tokens::buttonPaddingX);
            EXPECT_EQ(worded.sizeHint().width(), label + sides) << c.look;
        }
    }
    QToolButton tool;
    setLook(&tool, looks::icon);
    EXPECT_EQ(tool.sizeHint(), QSize(tokens::buttonMinSize + 3, tokens::buttonMinSize + 3));
}

// The screens were laid out with a look's least size winning over a smaller one the code set;
// a button's own sheet can still set its own.
TEST_F(StyleTest, ShownButtonsKeepTheirLooksLeastSize)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *close = new QToolButton(&window);
    setLook(close, looks::icon);
    close->setFixedSize(32, 32);
    auto *chip = new QToolButton(&window);
    setLook(chip, looks::icon);
    chip->setFixedSize(20, 20);
    chip->setStyleSheet(QStringLiteral("min-width: 0; min-height: 0; padding: 0;"));
    auto *percent = new QPushButton(QStringLiteral("100%"), &window);
    percent->setStyleSheet(QStringLiteral("QPushButton { min-width: 0; padding: 0; }"));
    for (QWidget *button : {static_cast<QWidget *>(close), static_cast<QWidget *>(chip), static_cast<QWidget *>(percent)})
        layout->addWidget(button);
    window.show();
    EXPECT_EQ(close->size(), QSize(tokens::buttonMinSize, tokens::buttonMinSize));
    EXPECT_LE(chip->width(), 20);
    EXPECT_LE(chip->height(), 20);
    EXPECT_EQ(percent->height(), tokens::textButtonHeight);
}

TEST_F(StyleTest, ABackgroundFromTheButtonsOwnSheetStandsWhenHovered)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *header = new QPushButton(QStringLiteral("Others"), &window);
    header->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; background: transparent; }"));
    auto *plain = new QPushButton(QStringLiteral("Others"), &window);
    layout->addWidget(header);
    layout->addWidget(plain);
    window.show();
    for (QPushButton *button : {header, plain})
        button->setAttribute(Qt::WA_UnderMouse);
    const QImage shot = window.grab().toImage();
    const TarvolinPalette &p = TarvolinPalette::dark();
    // Beside the label, which stands at the left.
    const auto beside = [](QWidget *button) { return button->geometry().topLeft() + QPoint(button->width() - 3, button->height() / 2); };
    expectNear(shot.pixelColor(beside(header)), p.background, "own background");
    expectNear(shot.pixelColor(beside(plain)), p.hover, "hover fill");
}

TEST_F(StyleTest, FieldsAndCheckBoxesKeepTheirBoxes)
{
    QLineEdit field;
    field.ensurePolished();
    // The hint is the text colour at half strength, as the fields have always shown it.
    EXPECT_EQ(field.palette().color(QPalette::PlaceholderText), withAlpha(TarvolinPalette::dark().text, 128 / 255.0));
    const QFontMetrics metrics(field.font());
    EXPECT_EQ(field.sizeHint().height(), metrics.height() + 2 + 2 * (tokens::thinLine + tokens::fieldPaddingY));

    QCheckBox unticked(QStringLiteral("Remember me"));
    QCheckBox ticked(QStringLiteral("Remember me"));
    ticked.setChecked(true);
    // Both boxes are 14 pixels inside their side: ticking changes neither the box nor where the
    // label stands.
    EXPECT_EQ(unticked.sizeHint(), ticked.sizeHint());
    const QStyle *style = unticked.style();
    QStyleOptionButton off;
    off.initFrom(&unticked);
    off.state |= QStyle::State_Off;
    QStyleOptionButton on = off;
    on.state = (on.state & ~QStyle::State_Off) | QStyle::State_On;
    EXPECT_EQ(style->subElementRect(QStyle::SE_CheckBoxContents, &off, &unticked),
              style->subElementRect(QStyle::SE_CheckBoxContents, &on, &ticked));

    QScrollBar bar(Qt::Vertical);
    EXPECT_EQ(bar.sizeHint().width(), tokens::scrollBarWidth);
}

// A toolkit menu is see-through (and painted rounded) only while the desktop composites, and
// never cut by a window shape, which shows black on an X desktop without a compositor.
TEST_F(StyleTest, MenusAreSeeThroughOnlyWhileTheDesktopComposites)
{
    const auto restore = qScopeGuard([] { Compositing::instance().setComposites(false); });
    for (const bool composites : {false, true}) {
        Compositing::instance().setComposites(composites);
        QMenu menu;
        menu.addAction(QStringLiteral("One"));
        menu.ensurePolished();
        EXPECT_EQ(menu.testAttribute(Qt::WA_TranslucentBackground), composites);
        menu.resize(menu.sizeHint());
        EXPECT_TRUE(menu.mask().isEmpty());
        const QImage drawn = menu.grab().toImage();
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)) == 255, !composites) << composites;
    }
}

TEST_F(StyleTest, DialogLabelsTakeTheirTextStyles)
{
    QLabel title(QStringLiteral("Leave the server"));
    QLabel body(QStringLiteral("You will not be able to come back."));
    setLook(&title, looks::dialogTitle);
    setLook(&body, looks::dialogBody);
    EXPECT_EQ(title.font().pixelSize(), tokens::dialogTitle.size);
    EXPECT_EQ(title.font().weight(), QFont::Bold);
    EXPECT_EQ(body.font().pixelSize(), tokens::dialogBody.size);
    EXPECT_EQ(body.palette().color(QPalette::WindowText), TarvolinPalette::dark().textSecondary);
}

// Disabled, every look draws its label in the disabled text colour, which the palettes keep
// at 3:1 on the fills it stands on.
TEST(ButtonLooks, DisabledLabelsUseTheDisabledTextColour)
{
    const TarvolinPalette &p = TarvolinPalette::light();
    for (const ButtonKind kind : {ButtonKind::Text, ButtonKind::Filled, ButtonKind::Outlined, ButtonKind::Bordered,
                                  ButtonKind::BorderedDanger, ButtonKind::Destructive}) {
        const ButtonLook look = buttonLook(kind, QStyle::State_None, p);
        EXPECT_EQ(look.text, p.textDisabled) << int(kind);
        // A disabled button shows no hover or press.
        EXPECT_EQ(buttonLook(kind, QStyle::State_MouseOver | QStyle::State_Sunken, p).fill, look.fill) << int(kind);
    }
}

TEST(ButtonLooks, FilledButtonLightsOnHoverButNotOnFocus)
{
    const TarvolinPalette &p = TarvolinPalette::dark();
    const QStyle::State enabled = QStyle::State_Enabled;
    const QColor rest = buttonLook(ButtonKind::Filled, enabled, p).fill;
    EXPECT_EQ(buttonLook(ButtonKind::Filled, enabled | QStyle::State_HasFocus, p).fill, rest);
    EXPECT_NE(buttonLook(ButtonKind::Filled, enabled | QStyle::State_MouseOver, p).fill, rest);
    // The icon look marks focus with its own fill; hover wins over it.
    const QColor focused = buttonLook(ButtonKind::Icon, enabled | QStyle::State_HasFocus, p).fill;
    EXPECT_EQ(focused, withAlpha(p.focus, tokens::focusAlpha));
    EXPECT_EQ(buttonLook(ButtonKind::Icon, enabled | QStyle::State_HasFocus | QStyle::State_MouseOver, p).fill, p.hover);
}

struct FieldCase {
    QStyle::State state;
    FieldMark mark;
    QColor TarvolinPalette::*border;
    int width;
};

TEST(FieldLooks, BorderFollowsStateAndMark)
{
    const TarvolinPalette &p = TarvolinPalette::dark();
    const QStyle::State on = QStyle::State_Enabled;
    const QStyle::State focused = on | QStyle::State_HasFocus;
    const FieldCase cases[] = {
        {on, FieldMark::None, &TarvolinPalette::outline, tokens::thinLine},
        {focused, FieldMark::None, &TarvolinPalette::focus, tokens::thickLine},
        {on, FieldMark::Error, &TarvolinPalette::danger, tokens::thinLine},
        {focused, FieldMark::Error, &TarvolinPalette::danger, tokens::thickLine},
        {on, FieldMark::Changed, &TarvolinPalette::accent, tokens::thinLine},
        {focused, FieldMark::Changed, &TarvolinPalette::focus, tokens::thickLine},
        {QStyle::State_None, FieldMark::Error, &TarvolinPalette::border, tokens::thinLine},
    };
    for (const FieldCase &c : cases) {
        const FieldLook look = fieldLook(c.state, c.mark, p);
        EXPECT_EQ(look.border, p.*c.border) << int(c.state) << int(c.mark);
        EXPECT_EQ(look.borderWidth, c.width) << int(c.state) << int(c.mark);
    }
}

class ThemeChange : public StyleTest, public testing::WithParamInterface<qreal> {};

// A shown window follows a theme change at once: the button's fill in the new colours, its
// label and the field in the new text size, and the field's height with it.
TEST_P(ThemeChange, RepaintsAndResizesShownWidgets)
{
    const qreal scale = GetParam();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Save"), &window);
    auto *field = new QLineEdit(QStringLiteral("Name"), &window);
    setLook(button, looks::filled);
    layout->addWidget(button);
    layout->addWidget(field);
    window.show();
    const QPoint inside(4, button->height() / 2);
    expectNear(pixelAt(button, inside), mix(TarvolinPalette::dark().surfaceRaised, TarvolinPalette::dark().accent,
                                            tokens::filledRestBlend), "dark fill");

    TarvolinTheme::apply(TarvolinTheme::build(Brightness::Light, {}, scale), false);
    const TarvolinPalette &light = TarvolinPalette::light();
    expectNear(pixelAt(button, inside), mix(light.surfaceRaised, light.accent, tokens::filledRestBlend), "light fill");
    expectNear(pixelAt(field, {field->width() / 2, 0}), light.outline, "light field border");
    EXPECT_EQ(button->font().pixelSize(), scaled(tokens::button.size, scale));
    const QFont text = TarvolinTheme::font(tokens::bodyMedium);
    EXPECT_EQ(field->font().pixelSize(), text.pixelSize());
    const int fieldHeight = QFontMetrics(text).height() + 2 + 2 * (tokens::thinLine + tokens::fieldPaddingY);
    EXPECT_EQ(field->sizeHint().height(), fieldHeight);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->height() == fieldHeight; }, 1000));
}

INSTANTIATE_TEST_SUITE_P(TextScales, ThemeChange, testing::Values(1.0, 1.25));

}  // namespace

} // namespace tarvolin
