/*
 * Reads messages and their parts from JSON and answers questions about them. Message::fromJson
 * puts the common fields into the record itself and collects the others in a MessageExtras, which
 * it attaches only if something in it is set. Reading goes through extras(), which stands in a
 * shared empty instance when nothing is attached, so calls() and forwardable() need no null test.
 * Changes go through editExtras(), which first makes sure that this message has a record of its
 * own.
 */
#include "api/models/message.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

namespace tarvolin {

// Every shown message's tile holds one: the record stays small, its rare parts behind `rare`.
static_assert(sizeof(void *) != 8 || sizeof(Message) <= 152);

namespace {

// A part that counts as absent unless it is an object.
template<typename T>
std::optional<T> objectOrNone(const JsonValue &v)
{
    // Used for the sticker and the forwarded copy; the call field is stricter and reports other
    // kinds of value as broken.
    if (!v.isObject())
        return std::nullopt;
    return T::fromJson(v);
}

// Absent or null give the empty id; anything else must be a text.
MessageId optionalId(const JsonValue &v)
{
    return v.isNull() ? MessageId() : MessageId::fromUtf8(v.textView());
}

} // namespace

Attachment Attachment::fromJson(const JsonValue &v)
{
    const JsonFields<"id", "filename", "content_type", "url", "size", "width", "height"> f(v);
    return Attachment{
        .id = f.get<"id">().text(),
        .filename = f.get<"filename">().text(),
        .contentType = f.get<"content_type">().text(),
        .url = f.get<"url">().text(),
        .size = f.get<"size">().integer(),
        .width = f.get<"width">().optInteger(),
        .height = f.get<"height">().optInteger(),
    };
}

Embed Embed::fromJson(const JsonValue &v)
{
    const JsonFields<"image_width", "image_height", "url", "title", "description", "site_name",
                     "author", "vertical", "image_url", "provider", "player_id", "game_id"> f(v);
    // Picture sizes are checked but not kept: the chat sizes previews itself.
    f.get<"image_width">().optInteger();
    f.get<"image_height">().optInteger();
    // Only the link itself has no fallback. Missing texts become empty, while the picture,
    // provider and ids stay unset.
    return Embed{
        .url = f.get<"url">().text(),
        .title = f.get<"title">().textOr({}),
        .description = f.get<"description">().textOr({}),
        .siteName = f.get<"site_name">().textOr({}),
        .author = f.get<"author">().textOr({}),
        .vertical = f.get<"vertical">().flagOr(false),
        .imageUrl = f.get<"image_url">().optText(),
        .provider = f.get<"provider">().optText(),
        .playerId = f.get<"player_id">().optText(),
        .gameId = f.get<"game_id">().optText(),
    };
}

Reaction Reaction::fromJson(const JsonValue &v)
{
    const JsonFields<"emoji", "count", "me"> f(v);
    return Reaction{
        .emoji = f.get<"emoji">().text(),
        .count = f.get<"count">().integer(),
        .me = f.get<"me">().flag(),
    };
}

MessageSticker MessageSticker::fromJson(const JsonValue &v)
{
    const JsonFields<"id", "name", "url"> f(v);
    return MessageSticker{
        .id = f.get<"id">().text(),
        .name = f.get<"name">().textOr({}),
        .url = f.get<"url">().textOr({}),
    };
}

Forwarded Forwarded::fromJson(const JsonValue &v)
{
    const JsonFields<"author_id", "author_name", "content", "author_avatar_url", "channel_id",
                     "guild_id", "message_id", "created_at"> f(v);
    // Read for its check alone, as the record has no field for the author's id.
    f.get<"author_id">().optText();
    return Forwarded{
        .authorName = f.get<"author_name">().text(),
        .content = f.get<"content">().text(),
        .authorAvatarUrl = f.get<"author_avatar_url">().optText(),
        .channelId = f.get<"channel_id">().optText(),
        .guildId = f.get<"guild_id">().optText(),
        .messageId = f.get<"message_id">().optText(),
        .createdAt = model::time(f.get<"created_at">()),
    };
}

Message Message::fromJson(const JsonValue &v)
{
    const JsonFields<"call", "id", "channel_id", "author_name", "author_id", "author_avatar_url",
                     "nonce", "reply_to", "created_at", "content", "edited_at", "pinned",
                     "mentions_everyone", "mentions", "mention_roles", "attachments", "embeds",
                     "reactions", "sticker", "forward"> f(v);
    // A call record carries an object; null means an ordinary message, anything else is broken.
    const JsonValue &call = f.get<"call">();
    const bool isCall = call.isObject();
    if (!isCall && !call.isNull())
        call.fail("expected an object");
    Message message{
        .id = MessageId::fromUtf8(f.get<"id">().textView()),
        .channelId = f.get<"channel_id">().text(),
        .authorName = f.get<"author_name">().text(),
        .authorId = optionalId(f.get<"author_id">()),
        .authorAvatarUrl = f.get<"author_avatar_url">().optText(),
        .nonce = optionalId(f.get<"nonce">()),
        .createdAt = model::time(f.get<"created_at">()),
        .content = f.get<"content">().text(),
        .pinned = f.get<"pinned">().flagOr(false),
        .mentionsEveryone = f.get<"mentions_everyone">().flagOr(false),
    };
    // Collected in a local first, because only after all of them are read is it known whether a
    // shared record is needed.
    MessageExtras more;
    more.replyTo = f.get<"reply_to">().optText();
    more.editedAt = model::optTime(f.get<"edited_at">());
    more.mentions = model::ids(f.get<"mentions">());
    more.mentionRoles = model::ids(f.get<"mention_roles">());
    more.attachments = model::list<Attachment>(f.get<"attachments">());
    more.embeds = model::list<Embed>(f.get<"embeds">());
    more.reactions = model::list<Reaction>(f.get<"reactions">());
    more.sticker = objectOrNone<MessageSticker>(f.get<"sticker">());
    more.call = isCall;
    // The end time lies inside the call object, so it is looked up only when there is one. A call
    // still running has the mark set and no end time, and the mark alone keeps the extras from
    // counting as empty.
    more.callEndedAt = isCall ? model::optTime(call["ended_at"]) : std::nullopt;
    more.forward = objectOrNone<Forwarded>(f.get<"forward">());
    // An ordinary message keeps a null pointer and costs no allocation. Otherwise the pointer
    // takes ownership of the new record, whose reference count starts afresh instead of being
    // moved along.
    if (!more.isEmpty())
        message.rare = new MessageExtras(std::move(more));
    return message;
}

bool MessageExtras::isEmpty() const
{
    // Each field of the struct has to be tested here: a message whose only extra is one left out
    // would lose it in Message::fromJson.
    return !replyTo && !editedAt && mentions.isEmpty() && mentionRoles.isEmpty()
        && attachments.isEmpty() && embeds.isEmpty() && reactions.isEmpty() && !sticker && !call
        && !callEndedAt && !forward;
}

const MessageExtras &Message::extras() const
{
    // One constant instance serves all messages without extras, so the returned reference stays
    // valid for them. For other messages it lasts only as long as the attached record.
    static const MessageExtras none;
    return rare ? *rare.constData() : none;
}

MessageExtras &Message::editExtras()
{
    if (!rare)
        rare = new MessageExtras;
    // The non-const data() detaches: if another copy of the message shares the record, this one
    // gets its own and the other keeps the old values. A reference taken from extras() earlier may
    // then still point to the old record, so fetch it again after this call.
    return *rare.data();
}

bool Message::calls(QStringView myId, const QStringList &myRoleIds) const
{
    // One's own message never calls, even if it mentions everyone. Without the test for an empty
    // author, an unknown author would equal an empty `myId` and the message would pass as one's
    // own.
    if (!authorId.isEmpty() && authorId == myId)
        return false;
    if (mentionsEveryone || extras().mentions.contains(myId))
        return true;
    // One role in common is enough: mentioned roles 5 and 9 against own roles 9 and 12 give true
    // at the second pass.
    for (const QString &role : extras().mentionRoles) {
        if (myRoleIds.contains(role))
            return true;
    }
    return false;
}

bool Message::forwardable() const
{
    const MessageExtras &more = extras();
    // These rule a message out whatever text or files it has; a local copy becomes forwardable
    // only once it is neither pending nor failed.
    if (more.call || more.sticker || pending || failed)
        return false;
    // There must be something to pass on. A message that is itself a forward counts even without
    // text of its own, while one that has only embeds or reactions does not.
    return more.forward || !content.isEmpty() || !more.attachments.isEmpty();
}

} // namespace tarvolin
