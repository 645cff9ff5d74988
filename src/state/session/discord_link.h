// The two answers of the Discord hand-over through the browser, shared by signing in and by
// linking an account: where the browser goes, and whether the polled state is still pending.
#pragma once

#include "api/json_value.h"

#include <QString>
#include <QUrl>

namespace tarvolin {

// `url` opens in the browser, `state` is polled.
struct DiscordStart
{
    QString state;
    QUrl url;

    // Only a web address is accepted, since the browser opens it.
    static DiscordStart fromJson(const JsonValue &answer);
};

// The server says nothing yet: no body, null or an empty object.
bool discordPending(const JsonValue &answer);

} // namespace tarvolin
