// RoleDot: the filled dot of a role's colour, wherever roles are shown; a role without one is
// drawn in the border colour.
#pragma once

#include "api/models/role.h"

#include <QColor>
#include <QWidget>

namespace tarvolin {

struct TarvolinPalette;

class RoleDot : public QWidget
{
    Q_OBJECT

public:
    RoleDot(const Role &role, int size, QWidget *parent = nullptr);

    static QColor colourOf(const Role &role, const TarvolinPalette &palette);
    // Its fixed size, so that rows which lay out by hints keep room for it.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Role m_role;
};

} // namespace tarvolin
