// A 1-pixel line across its place in the border colour, between sections.
#pragma once

#include "design_system/theme.h"

#include <QPainter>
#include <QWidget>

namespace tarvolin {

class Rule : public QWidget
{
    Q_OBJECT

public:
    explicit Rule(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).border);
    }
};

} // namespace tarvolin
