#include "api/models/channel.h"

#include "api/models/model_reading.h"

namespace {

ChannelKind kindOf(const JsonValue &value)
{
    const std::string_view name = value.textView();
    if (name == "category")
        return ChannelKind::Category;
    if (name == "text")
        return ChannelKind::Text;
    if (name == "voice")
        return ChannelKind::Voice;
    value.fail("unknown channel kind");
}

std::optional<QStringList> optIds(const JsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return model::ids(value);
}

} // namespace

Channel Channel::fromJson(const JsonValue &value)
{
    return Channel{
        .id = value["id"].text(),
        .name = value["name"].text(),
        .topic = value["topic"].textOr(QString()),
        .kind = kindOf(value["kind"]),
        .parentId = value["parent_id"].optText(),
        .position = value["position"].integerOr(0),
        .voiceLimit = value["voice_limit"].integerOr(0),
        .slowSeconds = value["slow_seconds"].integerOr(0),
        .isPrivate = value["private"].flagOr(false),
        .canWrite = value["can_write"].flagOr(true),
        .see = model::ids(value["see"]),
        .write = optIds(value["write"]),
        .lastMessageId = value["last_message_id"].textOr(QStringLiteral("0")),
        .lastReadId = value["last_read_id"].textOr(QStringLiteral("0")),
        .mentionCount = value["mention_count"].integerOr(0),
    };
}

bool Channel::unread() const
{
    return compareIds(lastMessageId, lastReadId) > 0;
}

QString Channel::place() const
{
    return kind == ChannelKind::Voice ? name : u'#' + name;
}
