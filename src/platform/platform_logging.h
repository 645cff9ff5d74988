// The logging categories of the system adapters; debug lines stay off unless
// QT_LOGGING_RULES asks ("tarvolin.<area>.debug=true"). Log lines never hold a token, code or stored value.
#pragma once

#include <QLoggingCategory>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcAlerts)
Q_DECLARE_LOGGING_CATEGORY(lcAssets)
Q_DECLARE_LOGGING_CATEGORY(lcSecrets)

} // namespace tarvolin
