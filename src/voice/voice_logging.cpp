/*
 * Defines the voice logging category, with info as its lowest default level.
 */
#include "voice/voice_logging.h"

namespace tarvolin {

Q_LOGGING_CATEGORY(lcVoice, "tarvolin.voice", QtInfoMsg)

} // namespace tarvolin
