// One chat message of a channel or conversation with its files, link previews, reactions,
// sticker and forwarded source, plus the local marks of an optimistic copy.
#pragma once

#include "api/json_value.h"
#include "api/models/message_id.h"

#include <QDateTime>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tarvolin {

struct Attachment
{
    QString id;
    QString filename;
    QString contentType;
    QString url;
    std::int64_t size = 0;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    static Attachment fromJson(const JsonValue &v);
};

// The preview of a link found in a message.
struct Embed
{
    QString url;
    QString title;
    QString description;
    QString siteName;
    QString author;
    bool vertical = false;
    std::optional<QString> imageUrl;
    std::optional<QString> provider;
    std::optional<QString> playerId;
    std::optional<QString> gameId;

    static Embed fromJson(const JsonValue &v);
};

// One emoji's reactions; `count` and `me` change in place as reactions come and go.
struct Reaction
{
    QString emoji;   // a Unicode emoji, or "name:id" of a server emoji
    std::int64_t count = 0;
    bool me = false;

    static Reaction fromJson(const JsonValue &v);
};

struct MessageSticker
{
    QString id;
    QString name;
    QString url;

    static MessageSticker fromJson(const JsonValue &v);
};

// The copy of the source message that a forwarding message carries.
struct Forwarded
{
    QString authorName;
    QString content;
    std::optional<QString> authorAvatarUrl;
    std::optional<QString> channelId;
    std::optional<QString> guildId;   // none for a conversation
    std::optional<QString> messageId;
    QDateTime createdAt;

    static Forwarded fromJson(const JsonValue &v);
};

// What few messages carry, kept apart so that an ordinary message stays small.
struct MessageExtras : QSharedData
{
    std::optional<QString> replyTo;
    std::optional<QDateTime> editedAt;
    QStringList mentions;
    QStringList mentionRoles;
    QList<Attachment> attachments;
    QList<Embed> embeds;
    QList<Reaction> reactions;
    std::optional<MessageSticker> sticker;
    bool call = false;                      // a call record
    std::optional<QDateTime> callEndedAt;   // none while the call lasts
    std::optional<Forwarded> forward;

    bool isEmpty() const;
};

// The store changes content, pinned, pending, failed and, among the extras, editedAt, mentions,
// mentionRoles, embeds, callEndedAt and the reactions in place; everything else is replaced by a
// new read. The optimistic copy is built with designated initializers; it leaves `failed` false.
// Read the rare fields through extras(), change them through editExtras(); copies share them
// until one changes.
struct Message
{
    MessageId id;   // "~" and the nonce for an optimistic copy
    QString channelId;
    QString authorName;
    MessageId authorId;   // empty when the author is not known
    std::optional<QString> authorAvatarUrl;
    // The sender's own key, which matches a post to its optimistic copy; empty when none. The
    // store keeps it only on the account's own messages.
    MessageId nonce;
    QDateTime createdAt;
    QString content;   // in its wire form, kept as received
    QSharedDataPointer<MessageExtras> rare;   // null while every extra is empty
    bool pinned = false;
    bool mentionsEveryone = false;
    bool pending = false;   // an optimistic copy not yet confirmed
    bool failed = false;    // delivery of the optimistic copy failed

    static Message fromJson(const JsonValue &v);

    const MessageExtras &extras() const;
    MessageExtras &editExtras();

    // Whether the message asks for the attention of the account `myId` holding `myRoleIds`.
    bool calls(QStringView myId, const QStringList &myRoleIds) const;
    bool forwardable() const;
};

} // namespace tarvolin

Q_DECLARE_TYPEINFO(tarvolin::Message, Q_RELOCATABLE_TYPE);
