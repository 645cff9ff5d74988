// The icon in front of a page's header title where no back button stands, with the room a
// button would leave around it.
#pragma once

#include <QString>

class QWidget;

namespace tarvolin {

QWidget *headerIcon(const QString &icon);

} // namespace tarvolin
