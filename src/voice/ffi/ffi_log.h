// The media client's log: its records of warnings and errors, with any access token cut out.
#pragma once

#include "voice/ffi/ffi.pb.h"

#include <QLoggingCategory>

#include <string>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

// The text with every access token (a JSON web token, or an access_token parameter) replaced.
std::string redacted(const std::string &text);
void logRecords(const livekit::proto::LogBatch &batch);

} // namespace tarvolin
