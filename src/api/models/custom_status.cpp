#include "api/models/custom_status.h"

#include "api/ordered_json.h"
#include "api/models/model_reading.h"

CustomStatus CustomStatus::fromJson(const JsonValue &value)
{
    return CustomStatus{
        .text = value["text"].optText(),
        .emoji = value["emoji"].optText(),
        .expiresAt = model::optTime(value["expires_at"]),
    };
}

QString CustomStatus::line() const
{
    if (emoji && text)
        return *emoji + u' ' + *text;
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
