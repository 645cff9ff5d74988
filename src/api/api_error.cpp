/*
 * Builds the exception for a refused request: a log text from status and code, the code as an enum
 * where it is known, and a data object that can be queried without checking its kind.
 */
#include "api/api_error.h"

namespace tarvolin {

namespace {

std::string textForm(int status, const QString &error)
{
    // Status 429 with the code too_soon reads "ApiError(429, too_soon)".
    return "ApiError(" + std::to_string(status) + ", " + error.toStdString() + ")";
}

} // namespace

ApiError::ApiError(int status, QString error, JsonValue data)
    : std::runtime_error(textForm(status, error)), m_status(status),
      m_code(fromWire<ErrorCode>(error.toStdString())), m_error(std::move(error)),
      m_data(data.isObject() ? std::move(data) : JsonValue::parse("{}"))
{
}

std::optional<std::int64_t> ApiError::retryAfter() const
{
    const JsonValue value = m_data["retry_after"];
    if (!value.isNumber())
        return std::nullopt;
    return value.truncated();
}

} // namespace tarvolin
