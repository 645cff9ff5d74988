// The small pieces the blocks of the partner card share: texts in a style and tone, the section
// heading, a box filled in a palette colour and text buttons with an icon after the label.
#pragma once

#include "design_system/palette.h"
#include "design_system/tokens.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace tarvolin {

// Plain text in a style and palette tone, wrapped.
QLabel *partnerText(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone,
                    QWidget *parent = nullptr);
// The secondary text of the partner views, at `size` px when given.
QLabel *partnerMetaText(const QString &text, QWidget *parent = nullptr, int size = 0);

// A section heading: the icon at 16 px in the secondary colour, 8 px, the title in bold 14 px
// filling the width (`rich` takes it as rich text) and the trailing control when given.
QWidget *partnerHeading(const QString &icon, const QString &title, QWidget *trailing = nullptr,
                        bool rich = false, QWidget *parent = nullptr);

// A text button running `onPressed`; `after` names an icon drawn after the label.
QPushButton *partnerTextButton(const QString &label, std::function<void()> onPressed,
                               const QString &after = {}, QWidget *parent = nullptr);

// A box filled in a palette colour with rounded corners; its children lie on it.
class PartnerBox : public QWidget
{
public:
    struct Look
    {
        QColor TarvolinPalette::*fill = &TarvolinPalette::surfaceRaised;
        qreal radius = 7;
        qreal topLeft = -1;   // another radius at the top left; below 0: the same
        qreal fillAlpha = 1;
        QColor TarvolinPalette::*border = nullptr;
        qreal borderAlpha = 1;
    };
    explicit PartnerBox(Look look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

} // namespace tarvolin
