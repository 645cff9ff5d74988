// DashedRing: the dashed circle around the invite row's plus, dash and gap of equal length.
#pragma once

#include "design_system/palette.h"

#include <QWidget>

namespace tarvolin {

class DashedRing : public QWidget
{
    Q_OBJECT

public:
    DashedRing(int size, QWidget *parent = nullptr);

    // The palette slot and the opacity it is drawn at; repaints only when they change.
    void setColour(QColor TarvolinPalette::*slot, qreal alpha = 1);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor TarvolinPalette::*m_slot = &TarvolinPalette::accent;
    qreal m_alpha = 1;
};

} // namespace tarvolin
