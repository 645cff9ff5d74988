// The dev server's built-in server templates, each with its roles and its categories and channels.
#pragma once

#include <QJsonArray>

namespace tarvolin {

QJsonArray demoTemplates();

} // namespace tarvolin
