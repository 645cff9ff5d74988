// The logging category of the languages; debug lines stay off unless
// QT_LOGGING_RULES asks ("tarvolin.<area>.debug=true"). Log lines never hold a token, code or stored value.
#pragma once

#include <QLoggingCategory>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcL10n)

} // namespace tarvolin
