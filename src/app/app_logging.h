// The logging category of the app's start-up; debug lines stay off unless
// QT_LOGGING_RULES asks ("tarvolin.<area>.debug=true"). Log lines never hold a token, code or stored value.
#pragma once

#include <QLoggingCategory>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace tarvolin
