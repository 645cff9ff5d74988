#include "design_system/theme_toolkit.h"

#include "design_system/tokens.h"

#include <QHash>

#include <cmath>

namespace tarvolin {

namespace {

// The box of an unticked check box; a ticked one keeps the style's own look.
constexpr int kCheckBox = 14;
constexpr int kCheckBoxRadius = 3;

// {slot} names a palette colour, {name} one of the derived values below.
constexpr char kStyleSheet[] = R"(
QToolBar { background: {background}; color: {text}; border: none; }

QPushButton {
    background: transparent; color: {text}; border: none; border-radius: {controlRadius}px;
    padding: 0 {buttonPaddingX}px; min-height: {textButtonHeight}px;
    font-size: {buttonSize}px; font-weight: {buttonWeight};
}
QPushButton:focus, QPushButton:hover, QPushButton:pressed { background: {hover}; }
QPushButton:disabled { background: transparent; color: {textDisabled}; }

QPushButton[look="filled"] {
    background: {filledRest}; color: {accentText}; border: 1px solid {filledSide};
    min-height: {filledMinHeight}px; min-width: {filledMinWidth}px;
}
QPushButton[look="filled"]:focus { background: {filledRest}; }
QPushButton[look="filled"]:hover, QPushButton[look="filled"]:pressed { background: {filledActive}; }
QPushButton[look="filled"]:disabled { background: {surfaceRaised}; color: {textDisabled}; border-color: {border}; }

QPushButton[look="outlined"] {
    background: {control}; color: {text}; min-height: {buttonMinSize}px; min-width: {bareMinWidth}px;
}
QPushButton[look="outlined"]:focus, QPushButton[look="outlined"]:hover,
QPushButton[look="outlined"]:pressed { background: {outlinedActive}; }
QPushButton[look="outlined"]:disabled { background: {control}; color: {textDisabled}; }

QPushButton[look="bordered"], QPushButton[look="borderedDanger"] {
    background: transparent; color: {text}; border: 1px solid {outline};
    min-height: {filledMinHeight}px; min-width: {filledMinWidth}px;
}
QPushButton[look="borderedDanger"] { color: {danger}; border-color: {danger}; }
QPushButton[look="bordered"]:focus, QPushButton[look="bordered"]:hover,
QPushButton[look="bordered"]:pressed { background: {hover}; }
QPushButton[look="borderedDanger"]:focus, QPushButton[look="borderedDanger"]:hover,
QPushButton[look="borderedDanger"]:pressed { background: {dangerSoft}; }
QPushButton[look="bordered"]:disabled, QPushButton[look="borderedDanger"]:disabled {
    background: transparent; color: {textDisabled}; border-color: {border};
}

QPushButton::menu-indicator { image: none; width: 0; }

QCheckBox::indicator:unchecked {
    width: {checkBox}px; height: {checkBox}px; border: 1px solid {outline}; border-radius: {checkBoxRadius}px;
    background: transparent;
}
QCheckBox::indicator:unchecked:disabled { border-color: {border}; }

QPushButton[look="destructive"] {
    background: {dangerStrong}; color: {background}; min-height: {buttonMinSize}px; min-width: {bareMinWidth}px;
}
QPushButton[look="destructive"]:focus, QPushButton[look="destructive"]:hover,
QPushButton[look="destructive"]:pressed { background: {destructiveActive}; }
QPushButton[look="destructive"]:disabled { background: {surfaceRaised}; color: {textDisabled}; }

QToolButton[look="icon"], QPushButton[look="icon"] {
    background: transparent; color: {text}; border: none; border-radius: {controlRadius}px;
    padding: 0; min-width: {buttonMinSize}px; min-height: {buttonMinSize}px;
}
QToolButton[look="icon"]:focus, QPushButton[look="icon"]:focus { background: {focusFill}; }
QToolButton[look="icon"]:hover, QToolButton[look="icon"]:pressed,
QPushButton[look="icon"]:hover, QPushButton[look="icon"]:pressed { background: {hover}; }

QDialog { background: {surfaceRaised}; }
ModalLayer QDialog { background: transparent; }
QFrame[look="dialog"] {
    background: {surfaceRaised}; border: 1px solid {border}; border-radius: {panelRadius}px;
}
QLabel[look="dialogTitle"] { color: {text}; font-size: {dialogTitleSize}px; font-weight: {dialogTitleWeight}; }
QLabel[look="dialogBody"] { color: {textSecondary}; font-size: {dialogBodySize}px; font-weight: {dialogBodyWeight}; }

QFrame[look="card"] {
    background: {surface}; border: 1px solid {border}; border-radius: {panelRadius}px;
}

QMenu {
    background: {surface}; color: {text}; border: 1px solid {borderStrong};
    border-radius: {panelRadius}px; padding: {menuPadding}px;
}
QMenu::item {
    background: transparent; border-radius: {controlRadius}px;
    padding: {menuItemPaddingY}px {menuItemPaddingX}px;
}
QMenu::item:selected { background: {hover}; }
QMenu::item:disabled { color: {textDisabled}; }
QMenu::separator { height: 1px; background: {border}; margin: {menuPadding}px 0; }

QLineEdit, QTextEdit, QPlainTextEdit {
    background: {background}; color: {text}; border: 1px solid {outline};
    border-radius: {controlRadius}px; padding: {fieldPaddingY}px {fieldPaddingX}px;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus {
    border: 2px solid {focus}; padding: {fieldFocusPaddingY}px {fieldFocusPaddingX}px;
}
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"] { border-color: {danger}; }
QLineEdit[error="true"]:focus, QTextEdit[error="true"]:focus, QPlainTextEdit[error="true"]:focus {
    border: 2px solid {danger};
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: {textDisabled}; border-color: {border}; }

QSlider::groove:horizontal { height: {sliderGroove}px; border-radius: {sliderGrooveRadius}px; background: {border}; }
QSlider::sub-page:horizontal { border-radius: {sliderGrooveRadius}px; background: {accent}; }
QSlider::handle:horizontal {
    width: {sliderHandle}px; height: {sliderHandle}px; margin: {sliderHandleMargin}px 0;
    border-radius: {sliderHandleRadius}px; background: {accent};
}
QSlider::handle:horizontal:hover, QSlider::handle:horizontal:pressed { background: {accentStrong}; }
QSlider::sub-page:horizontal:disabled, QSlider::handle:horizontal:disabled { background: {textDisabled}; }

QScrollBar { background: transparent; border: none; margin: 0; }
QScrollBar:vertical { width: {scrollBarWidth}px; }
QScrollBar:horizontal { height: {scrollBarWidth}px; }
QScrollBar::handle {
    background: {borderStrong}; border-radius: {scrollHandleRadius}px; margin: {scrollBarInset}px;
}
QScrollBar::handle:vertical { min-height: {scrollHandleMin}px; }
QScrollBar::handle:horizontal { min-width: {scrollHandleMin}px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: {textMuted}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QAbstractScrollArea::corner { background: transparent; }
)";

QString cssColour(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

QString pixels(int size, qreal scale)
{
    return QString::number(std::lround(size * scale));
}

}  // namespace

QPalette toolkitPalette(const TarvolinPalette &p)
{
    QPalette colours;
    const auto set = [&colours](QPalette::ColorRole role, const QColor &colour) {
        colours.setColor(QPalette::All, role, colour);
    };
    set(QPalette::Window, p.background);
    set(QPalette::WindowText, p.text);
    set(QPalette::Base, p.background);
    set(QPalette::AlternateBase, p.surface);
    set(QPalette::ToolTipBase, p.surfaceRaised);
    set(QPalette::ToolTipText, p.text);
    set(QPalette::PlaceholderText, p.textMuted);
    set(QPalette::Text, p.text);
    set(QPalette::Button, p.control);
    set(QPalette::ButtonText, p.text);
    set(QPalette::BrightText, p.white);
    set(QPalette::Light, p.borderStrong);
    set(QPalette::Midlight, p.border);
    set(QPalette::Mid, p.border);
    set(QPalette::Dark, p.frame);
    set(QPalette::Shadow, p.shadow1);
    set(QPalette::Highlight, p.accent);
    set(QPalette::HighlightedText, p.onAccent);
    set(QPalette::Link, p.accentText);
    set(QPalette::LinkVisited, p.accentText);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::PlaceholderText})
        colours.setColor(QPalette::Disabled, role, p.textDisabled);
    return colours;
}

QString toolkitStyleSheet(const TarvolinPalette &p, qreal textScale)
{
    using namespace tokens;
    const QHash<QString, QString> derived{
        {QStringLiteral("filledRest"), cssColour(mix(p.surfaceRaised, p.accent, filledRestBlend))},
        {QStringLiteral("filledActive"), cssColour(mix(p.surfaceRaised, p.accent, filledActiveBlend))},
        {QStringLiteral("filledSide"), cssColour(withAlpha(p.accent, filledSideAlpha))},
        {QStringLiteral("focusFill"), cssColour(withAlpha(p.focus, focusAlpha))},
        {QStringLiteral("outlinedActive"), cssColour(mix(p.control, p.text, overlayBlend))},
        {QStringLiteral("destructiveActive"), cssColour(mix(p.dangerStrong, p.background, overlayBlend))},
        {QStringLiteral("controlRadius"), QString::number(controlRadius)},
        {QStringLiteral("checkBox"), QString::number(kCheckBox)},
        {QStringLiteral("checkBoxRadius"), QString::number(kCheckBoxRadius)},
        {QStringLiteral("panelRadius"), QString::number(panelRadius)},
        {QStringLiteral("buttonPaddingX"), QString::number(buttonPaddingX)},
        {QStringLiteral("textButtonHeight"), QString::number(textButtonHeight)},
        {QStringLiteral("buttonMinSize"), QString::number(buttonMinSize)},
        // Minimum sizes count the content only: the padding and the border come on top.
        {QStringLiteral("filledMinHeight"), QString::number(buttonMinSize - 2 * thinLine)},
        {QStringLiteral("filledMinWidth"), QString::number(buttonMinSize - 2 * (buttonPaddingX + thinLine))},
        {QStringLiteral("bareMinWidth"), QString::number(buttonMinSize - 2 * buttonPaddingX)},
        {QStringLiteral("menuPadding"), QString::number(menuPadding)},
        {QStringLiteral("sliderGroove"), QString::number(sliderGroove)},
        {QStringLiteral("sliderGrooveRadius"), QString::number(sliderGroove / 2)},
        {QStringLiteral("sliderHandle"), QString::number(sliderHandle)},
        {QStringLiteral("sliderHandleRadius"), QString::number(sliderHandle / 2)},
        // The handle stands out of the groove by the same amount above and below.
        {QStringLiteral("sliderHandleMargin"), QString::number(-(sliderHandle - sliderGroove) / 2)},
        {QStringLiteral("scrollBarWidth"), QString::number(scrollBarWidth)},
        {QStringLiteral("scrollBarInset"), QString::number(scrollBarInset)},
        {QStringLiteral("scrollHandleMin"), QString::number(scrollHandleMin)},
        {QStringLiteral("scrollHandleRadius"), QString::number(scrollBarWidth / 2 - scrollBarInset)},
        {QStringLiteral("menuItemPaddingX"), QString::number(menuItemPaddingX)},
        {QStringLiteral("menuItemPaddingY"), QString::number(menuItemPaddingY)},
        {QStringLiteral("fieldPaddingX"), QString::number(fieldPaddingX)},
        {QStringLiteral("fieldPaddingY"), QString::number(fieldPaddingY)},
        // The focused border is a pixel thicker; the padding gives that pixel back.
        {QStringLiteral("fieldFocusPaddingX"), QString::number(fieldPaddingX - (thickLine - thinLine))},
        {QStringLiteral("fieldFocusPaddingY"), QString::number(fieldPaddingY - (thickLine - thinLine))},
        {QStringLiteral("buttonSize"), pixels(button.size, textScale)},
        {QStringLiteral("buttonWeight"), QString::number(button.weight)},
        {QStringLiteral("dialogTitleSize"), pixels(dialogTitle.size, textScale)},
        {QStringLiteral("dialogTitleWeight"), QString::number(dialogTitle.weight)},
        {QStringLiteral("dialogBodySize"), pixels(dialogBody.size, textScale)},
        {QStringLiteral("dialogBodyWeight"), QString::number(dialogBody.weight)},
    };
    QString sheet = QString::fromLatin1(kStyleSheet);
    for (const auto &slot : TarvolinPalette::allSlots()) {
        sheet.replace(QLatin1Char('{') + QLatin1String(slot.name) + QLatin1Char('}'),
                      cssColour(p.*slot.colour));
    }
    for (auto it = derived.cbegin(); it != derived.cend(); ++it)
        sheet.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return sheet;
}

} // namespace tarvolin
