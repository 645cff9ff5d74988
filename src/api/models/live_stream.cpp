#include "api/models/live_stream.h"

#include "api/models/model_reading.h"

LiveStream LiveStream::fromJson(const JsonValue &value)
{
    const JsonValue viewers = value["viewers"];
    return LiveStream{
        .login = value["login"].text(),
        .title = value["title"].textOr(QString()),
        .startedAt = model::time(value["started_at"]),
        .game = value["game"].optText(),
        .thumbnailUrl = value["thumbnail_url"].optText(),
        .viewers = viewers.isNull() ? std::nullopt : std::optional(viewers.truncated()),
    };
}
