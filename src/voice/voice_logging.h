// The voice engine's logging category; debug lines stay off unless QT_LOGGING_RULES asks
// ("tarvolin.voice.debug=true"). Log lines never hold a token.
#pragma once

#include <QLoggingCategory>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcVoice)

} // namespace tarvolin
