// A wrapped plain-text label in a text style and a palette colour that follows theme changes.
#pragma once

#include "design_system/palette.h"
#include "design_system/tokens.h"

#include <QLabel>

namespace tarvolin {

class ToneLabel : public QLabel
{
    Q_OBJECT

public:
    ToneLabel(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone,
              QWidget *parent = nullptr);

    void setTone(QColor TarvolinPalette::*tone);

protected:
    void changeEvent(QEvent *event) override;

private:
    void colour();

    QColor TarvolinPalette::*m_colour;
    QColor m_applied;
};

} // namespace tarvolin
