#include "api/models/message.h"

#include "api/models/model_reading.h"

namespace {

// A part that counts as absent unless it is an object.
template<typename T>
std::optional<T> objectOrNone(const JsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    return T::fromJson(v);
}

} // namespace

Attachment Attachment::fromJson(const JsonValue &v)
{
    return Attachment{
        .id = v["id"].text(),
        .filename = v["filename"].text(),
        .contentType = v["content_type"].text(),
        .url = v["url"].text(),
        .size = v["size"].integer(),
        .width = v["width"].optInteger(),
        .height = v["height"].optInteger(),
    };
}

Embed Embed::fromJson(const JsonValue &v)
{
    // Picture sizes are checked but not kept: the chat sizes previews itself.
    v["image_width"].optInteger();
    v["image_height"].optInteger();
    return Embed{
        .url = v["url"].text(),
        .title = v["title"].textOr({}),
        .description = v["description"].textOr({}),
        .siteName = v["site_name"].textOr({}),
        .author = v["author"].textOr({}),
        .vertical = v["vertical"].flagOr(false),
        .imageUrl = v["image_url"].optText(),
        .provider = v["provider"].optText(),
        .playerId = v["player_id"].optText(),
        .gameId = v["game_id"].optText(),
    };
}

Reaction Reaction::fromJson(const JsonValue &v)
{
    return Reaction{
        .emoji = v["emoji"].text(),
        .count = v["count"].integer(),
        .me = v["me"].flag(),
    };
}

MessageSticker MessageSticker::fromJson(const JsonValue &v)
{
    return MessageSticker{
        .id = v["id"].text(),
        .name = v["name"].textOr({}),
        .url = v["url"].textOr({}),
    };
}

Forwarded Forwarded::fromJson(const JsonValue &v)
{
    v["author_id"].optText();
    return Forwarded{
        .authorName = v["author_name"].text(),
        .content = v["content"].text(),
        .authorAvatarUrl = v["author_avatar_url"].optText(),
        .channelId = v["channel_id"].optText(),
        .guildId = v["guild_id"].optText(),
        .messageId = v["message_id"].optText(),
        .createdAt = model::time(v["created_at"]),
    };
}

Message Message::fromJson(const JsonValue &v)
{
    // A call record carries an object; null means an ordinary message, anything else is broken.
    const JsonValue call = v["call"];
    const bool isCall = call.isObject();
    if (!isCall && !call.isNull())
        call.fail("expected an object");
    return Message{
        .id = v["id"].text(),
        .channelId = v["channel_id"].text(),
        .authorName = v["author_name"].text(),
        .authorId = v["author_id"].optText(),
        .authorAvatarUrl = v["author_avatar_url"].optText(),
        .nonce = v["nonce"].optText(),
        .replyTo = v["reply_to"].optText(),
        .createdAt = model::time(v["created_at"]),
        .content = v["content"].text(),
        .editedAt = model::optTime(v["edited_at"]),
        .pinned = v["pinned"].flagOr(false),
        .mentionsEveryone = v["mentions_everyone"].flagOr(false),
        .mentions = model::ids(v["mentions"]),
        .mentionRoles = model::ids(v["mention_roles"]),
        .attachments = model::list<Attachment>(v["attachments"]),
        .embeds = model::list<Embed>(v["embeds"]),
        .reactions = model::list<Reaction>(v["reactions"]),
        .sticker = objectOrNone<MessageSticker>(v["sticker"]),
        .call = isCall,
        .callEndedAt = isCall ? model::optTime(call["ended_at"]) : std::nullopt,
        .forward = objectOrNone<Forwarded>(v["forward"]),
    };
}

bool Message::calls(QStringView myId, const QStringList &myRoleIds) const
{
    if (authorId && *authorId == myId)
        return false;
    if (mentionsEveryone || mentions.contains(myId))
        return true;
    for (const QString &role : mentionRoles) {
        if (myRoleIds.contains(role))
            return true;
    }
    return false;
}

bool Message::forwardable() const
{
    if (call || sticker || pending || failed)
        return false;
    return forward || !content.isEmpty() || !attachments.isEmpty();
}
