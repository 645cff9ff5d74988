// ThemedIcon: an icon drawn in one named colour of the palette in force, following theme changes.
#pragma once

#include "design_system/icon.h"
#include "design_system/palette.h"

namespace tarvolin {

class ThemedIcon : public TarvolinIcon
{
    Q_OBJECT

public:
    ThemedIcon(const QString &name, int size, QColor TarvolinPalette::*colour, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QColor TarvolinPalette::*m_slot;
};

} // namespace tarvolin
