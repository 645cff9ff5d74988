#include "api/models/custom_status.h"

#include "api/models/json_writer.h"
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
    JsonWriter out;
    out.beginObject();
    if (text)
        out.key("text").text(*text);
    if (emoji)
        out.key("emoji").text(*emoji);
    if (expiresAt)
        out.key("expires_at").text(model::isoTime(*expiresAt));
    out.endObject();
    return out.take();
}
