/*
 * Reads a live broadcast from its JSON object, where only the login and the start time have no
 * fallback.
 */
#include "api/models/live_stream.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

namespace tarvolin {

LiveStream LiveStream::fromJson(const JsonValue &value)
{
    const JsonFields<"viewers", "login", "title", "started_at", "game", "thumbnail_url"> f(value);
    // Held by reference because it is tested and then read; a missing count stays none, apart from
    // a broadcast with 0 viewers.
    const JsonValue &viewers = f.get<"viewers">();
    return LiveStream{
        .login = f.get<"login">().text(),
        .title = f.get<"title">().textOr(QString()),
        .startedAt = model::time(f.get<"started_at">()),
        .game = f.get<"game">().optText(),
        .thumbnailUrl = f.get<"thumbnail_url">().optText(),
        .viewers = viewers.isNull() ? std::nullopt : std::optional(viewers.truncated()),
    };
}

} // namespace tarvolin
