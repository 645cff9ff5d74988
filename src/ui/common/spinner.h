// Spinner: an arc that turns while something is on its way, in a palette colour.
#pragma once

#include "design_system/palette.h"

#include <QWidget>

class QVariantAnimation;

namespace tarvolin {

class Spinner : public QWidget
{
    Q_OBJECT

public:
    Spinner(int size, qreal stroke, QColor TarvolinPalette::*colour = &TarvolinPalette::accent,
            QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_turn;
    qreal m_stroke;
    QColor TarvolinPalette::*m_colour;
};

} // namespace tarvolin
