/*
 * Reads a custom status from JSON, joins it into one line for display and writes it back as JSON.
 * Each part stays optional throughout, so a key that was absent or null is left out again when
 * written.
 */
#include "api/models/custom_status.h"

#include "api/json_fields.h"
#include "api/ordered_json.h"
#include "api/models/model_reading.h"

namespace tarvolin {

CustomStatus CustomStatus::fromJson(const JsonValue &value)
{
    const JsonFields<"text", "emoji", "expires_at"> f(value);
    return CustomStatus{
        .text = f.get<"text">().optText(),
        .emoji = f.get<"emoji">().optText(),
        .expiresAt = model::optTime(f.get<"expires_at">()),
    };
}

QString CustomStatus::line() const
{
    if (emoji && text)
        return *emoji + u' ' + *text;
    // At most one part is set here, so it stands without the joining space.
    return emoji ? *emoji : text.value_or(QString());
}

QByteArray CustomStatus::toJson() const
{
    OrderedJsonObject out;
    if (text)
        out.insert(QStringLiteral("text"), *text);
    if (emoji)
        out.insert(QStringLiteral("emoji"), *emoji);
    if (expiresAt)
        out.insert(QStringLiteral("expires_at"), model::isoTime(*expiresAt));
    return out.toJson();
}

} // namespace tarvolin
