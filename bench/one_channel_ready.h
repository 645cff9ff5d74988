// The smallest account the message benchmarks fill: one server with one text channel, 101, and
// events for it made from JSON text.
#pragma once

#include "api/gateway.h"
#include "api/json_value.h"

#include <QString>

#include <string>

namespace tarvolin {

inline const char kOneChannelReady[] =
    R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
    R"("guilds":[{"guild":{"id":"10","name":"Server","owner_id":"1"},"member_count":2,)"
    R"("permissions":[],"channels":[{"id":"101","name":"general","kind":"text","position":0,)"
    R"("last_message_id":"0","last_read_id":"0"}]}]})";

inline GatewayEvent event(const char *t, const std::string &d)
{
    return {QString::fromLatin1(t), JsonValue::parse(QByteArrayView(d.data(), qsizetype(d.size())))};
}

} // namespace tarvolin
