// ElidedLabel: one line of text in a named text style and palette colour, cut with an ellipsis
// when its place is narrower than the text.
#pragma once

#include "design_system/palette.h"
#include "design_system/tokens.h"

#include <QWidget>

namespace tarvolin {

class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedLabel(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*colour,
                QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    tokens::TextStyle m_style;
    QColor TarvolinPalette::*m_colour;
};

} // namespace tarvolin
