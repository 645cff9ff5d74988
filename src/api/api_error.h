// A server answer with a failing status (400 or above), carrying its error code and its object;
// also raised locally to route a validation failure through the same sentences.
#pragma once

#include "api/json_value.h"
#include "api/models/wire_enums.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tarvolin {

// The codes of a refusal that the client acts on; any other is only put into words.
enum class ErrorCode { TooSoon, UploadFailed, SignupExpired };

template<>
struct WireNames<ErrorCode>
{
    static constexpr std::array<std::string_view, 3> names{"too_soon", "upload_failed",
                                                           "signup_expired"};
};

class ApiError : public std::runtime_error
{
public:
    // `data` is the answer's JSON object; anything else (absent included) is kept as an empty object.
    ApiError(int status, QString error, JsonValue data = {});

    int status() const { return m_status; }
    const QString &error() const { return m_error; }
    // The code read as one the client acts on; none for the others.
    std::optional<ErrorCode> code() const { return m_code; }
    const JsonValue &data() const { return m_data; }
    // Seconds to wait, sent with "too_soon"; none when the answer has no number there.
    std::optional<std::int64_t> retryAfter() const;

private:
    int m_status;
    std::optional<ErrorCode> m_code;   // read before the text moves in
    QString m_error;
    JsonValue m_data;
};

} // namespace tarvolin
