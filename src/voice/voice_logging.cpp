#include "voice/voice_logging.h"

Q_LOGGING_CATEGORY(lcVoice, "tarvolin.voice", QtInfoMsg)
