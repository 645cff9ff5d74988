// PaletteDot: a filled round dot in one palette colour, which follows theme changes.
#pragma once

#include "design_system/palette.h"

#include <QWidget>

namespace tarvolin {

class PaletteDot : public QWidget
{
    Q_OBJECT

public:
    PaletteDot(QColor TarvolinPalette::*colour, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor TarvolinPalette::*m_colour;
};

} // namespace tarvolin
