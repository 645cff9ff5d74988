// The wrapping texts of the settings pages: a label in one text style and one palette colour,
// which follows theme changes.
#pragma once

#include "design_system/palette.h"
#include "design_system/tokens.h"

#include <QLabel>

namespace tarvolin {

class ThemedLabel : public QLabel
{
    Q_OBJECT

public:
    ThemedLabel(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*colour,
                QWidget *parent = nullptr);

    void setColourSlot(QColor TarvolinPalette::*colour);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    tokens::TextStyle m_style;
    QColor TarvolinPalette::*m_colour;
};

// A word-wrapped ThemedLabel.
ThemedLabel *settingsLabel(const QString &text, const tokens::TextStyle &style,
                           QColor TarvolinPalette::*colour, QWidget *parent);

} // namespace tarvolin
