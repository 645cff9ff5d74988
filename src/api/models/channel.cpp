/*
 * Turns a JSON channel object into a Channel and tells from its fields whether it has unread
 * messages and how it is written in text. Marks that were not sent become "0", so the unread test
 * compares two ids and needs no case for a missing one. A kind other than the three known names
 * fails the whole read.
 */
#include "api/models/channel.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"
#include "api/models/shared_words.h"

namespace tarvolin {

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

// Absent or null gives none, which is not the same as a list without roles: none leaves writing
// unrestricted by role.
std::optional<QStringList> optIds(const JsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return model::ids(value);
}

} // namespace

Channel Channel::fromJson(const JsonValue &value)
{
    const JsonFields<"id", "name", "topic", "kind", "parent_id", "position", "voice_limit",
                     "slow_seconds", "private", "can_write", "see", "write", "last_message_id",
                     "last_read_id", "mention_count"> f(value);
    return Channel{
        .id = f.get<"id">().text(),
        .name = model::word(f.get<"name">()),
        .topic = f.get<"topic">().textOr(QString()),
        .kind = kindOf(f.get<"kind">()),
        .parentId = model::optWord(f.get<"parent_id">()),
        .position = f.get<"position">().integerOr(0),
        .voiceLimit = f.get<"voice_limit">().integerOr(0),
        .slowSeconds = f.get<"slow_seconds">().integerOr(0),
        .isPrivate = f.get<"private">().flagOr(false),
        .canWrite = f.get<"can_write">().flagOr(true),
        .see = model::ids(f.get<"see">()),
        .write = optIds(f.get<"write">()),
        .lastMessageId = markOf(f.get<"last_message_id">()),
        .lastReadId = markOf(f.get<"last_read_id">()),
        .mentionCount = f.get<"mention_count">().integerOr(0),
    };
}

MessageId Channel::markOf(const JsonValue &value)
{
    // A value that is neither text nor absent or null makes textView() throw, so a malformed mark
    // is not taken for "0".
    return value.isNull() ? MessageId(QStringLiteral("0")) : MessageId::fromUtf8(value.textView());
}

bool Channel::unread() const
{
    // Strictly newer: a channel whose two marks are equal, such as "0" and "0" before the first
    // message, counts as read.
    return lastMessageId.compare(lastReadId) > 0;
}

QString Channel::place() const
{
    return kind == ChannelKind::Voice ? name : u'#' + name;
}

} // namespace tarvolin
