// PanelButton: the square icon button every voice surface shares: a 20-pixel icon in a box of
// `size` (44 on touch platforms) with an optional background. Without an action it is disabled
// and its icon is in the disabled colour.
#pragma once

#include "design_system/palette.h"

#include <QAbstractButton>

#include <functional>

namespace tarvolin {

class PanelButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Slot = QColor TarvolinPalette::*;

    // `color` and `background` name palette colours; none: the text colour and no background.
    PanelButton(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                Slot color = nullptr, Slot background = nullptr, int size = 32, QWidget *parent = nullptr);

    // A button changes with what it shows; each setter repaints.
    void setIconName(const QString &icon);
    void setTooltip(const QString &tooltip);
    void setOnPressed(std::function<void()> onPressed);
    void setColors(Slot color, Slot background);
    void setCornerRadius(int radius);

    const QString &iconName() const { return m_icon; }
    QColor iconColour() const;
    // Invalid when it has none.
    QColor backgroundColour() const;

    // Its fixed size: square unless a subclass shapes it otherwise.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_icon;
    std::function<void()> m_onPressed;
    Slot m_color;
    Slot m_background;
    int m_size;
    int m_radius;
};

} // namespace tarvolin
