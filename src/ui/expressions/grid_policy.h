// The size policy of the picker's grids, which are as tall as their width lets them be.
#pragma once

#include <QSizePolicy>

namespace tarvolin {

// A scroll area asks the policy, not the widget, whether the height follows the width; without
// it the grid is squeezed into the view and never scrolls.
inline QSizePolicy heightForWidthPolicy()
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

} // namespace tarvolin
