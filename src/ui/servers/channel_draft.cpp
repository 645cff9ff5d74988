/*
 * Copies a channel into editable values, tells whether they still match a channel, and turns them
 * into a request body. `differs` converts the channel with `from` before comparing, and it trims
 * the name and topic just as `input` does, so typing a space after "general" is no edit and is not
 * sent.
 */
#include "ui/servers/channel_draft.h"

#include <QJsonArray>
#include <QSet>

namespace tarvolin {

namespace {

// Order and repeats don't count: unticking a role and ticking it again moves it to another place
// in the list, yet [a, b] still equals [b, a].
bool sameSet(const QStringList &a, const QStringList &b)
{
    return QSet<QString>(a.cbegin(), a.cend()) == QSet<QString>(b.cbegin(), b.cend());
}

} // namespace

ChannelDraft ChannelDraft::from(const Channel &channel)
{
    return ChannelDraft{
        .name = channel.name,
        .topic = channel.topic,
        .parentId = channel.parentId,
        .isPrivate = channel.isPrivate,
        .see = channel.see,
        .restricted = channel.write.has_value(),
        .write = channel.write.value_or(QStringList()),
        .slowSeconds = channel.slowSeconds,
        .voiceLimit = channel.voiceLimit,
    };
}

bool ChannelDraft::differs(const Channel &channel) const
{
    const ChannelDraft now = from(channel);
    if (name.trimmed() != now.name || topic.trimmed() != now.topic || parentId != now.parentId
        || isPrivate != now.isPrivate)
        return true;
    if (isPrivate && !sameSet(see, now.see))
        return true;
    if (restricted != now.restricted || (restricted && !sameSet(write, now.write)))
        return true;
    return slowSeconds != now.slowSeconds || voiceLimit != now.voiceLimit;
}

OrderedJsonObject ChannelDraft::input(ChannelKind kind) const
{
    const bool text = kind == ChannelKind::Text;
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name.trimmed());
    body.insert(QStringLiteral("topic"), text ? topic.trimmed() : QString());
    if (kind != ChannelKind::Category && parentId)
        body.insert(QStringLiteral("parent_id"), *parentId);
    body.insert(QStringLiteral("private"), isPrivate);
    body.insert(QStringLiteral("see"), QJsonArray::fromStringList(isPrivate ? see : QStringList()));
    // Null means no restriction, while an empty array is a restriction that names no role; `from`
    // keeps the same two cases apart through `has_value`.
    body.insert(QStringLiteral("write"),
                text && restricted ? QJsonValue(QJsonArray::fromStringList(write)) : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("slow_seconds"), text ? slowSeconds : 0);
    body.insert(QStringLiteral("voice_limit"), kind == ChannelKind::Voice ? voiceLimit : 0);
    return body;
}

} // namespace tarvolin
