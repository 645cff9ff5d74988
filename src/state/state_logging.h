// The logging categories of the client state; debug lines stay off unless
// QT_LOGGING_RULES asks ("tarvolin.<area>.debug=true"). Log lines never hold a token, code or stored value.
#pragma once

#include <QLoggingCategory>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcSession)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

} // namespace tarvolin
