/*
 * Builds conversations from JSON and orders them by their last message. The reader works out a
 * display name from the members and stores it as the channel's name, while the group's own name is
 * kept apart as it was sent. Both the name and the choice of the other person depend on knowing
 * the account's own id, which the caller passes in. Sorting rearranges the list in place through a
 * list of row numbers.
 */
#include "api/models/conversation.h"

#include "api/json_fields.h"
#include "api/models/model_reading.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace tarvolin {

namespace {

// The group's own name, else the others' names, else (alone in it) everyone's names.
QString shownName(const QString &name, const QList<Member> &members, const QString &myId)
{
    if (!name.isEmpty())
        return name;
    QStringList others;
    for (const Member &member : members) {
        if (member.accountId != myId)
            others.append(member.displayName);
    }
    // Reached when the account is the sole member, or when there are no members; in the latter
    // case the name stays empty.
    if (others.isEmpty()) {
        for (const Member &member : members)
            others.append(member.displayName);
    }
    return others.join(u", ");
}

bool isGroup(const JsonValue &kind)
{
    // The kind is tested before the text is read, because textView() throws for a value that is
    // not text; an absent kind therefore means a direct conversation.
    return kind.isText() && kind.textView() == "group";
}

} // namespace

Conversation Conversation::fromJson(const JsonValue &value, const QString &myId)
{
    const JsonFields<"members", "name", "id", "can_write", "last_message_id", "last_read_id",
                     "kind", "state", "owner_id", "icon_url"> f(value);
    // Members and name are read first because the channel's shown name is made from them; they are
    // moved into the result only after the channel is built.
    QList<Member> members = model::list<Member>(f.get<"members">());
    QString name = f.get<"name">().textOr(QString());
    Channel channel{
        .id = f.get<"id">().text(),
        .name = shownName(name, members, myId),
        .kind = ChannelKind::Text,
        .canWrite = f.get<"can_write">().flagOr(true),
        .lastMessageId = Channel::markOf(f.get<"last_message_id">()),
        .lastReadId = Channel::markOf(f.get<"last_read_id">()),
    };
    return Conversation{
        .channel = std::move(channel),
        .group = isGroup(f.get<"kind">()),
        .members = std::move(members),
        .state = f.get<"state">().isNull() ? ConversationState::Open
                                        : wireValue(f.get<"state">(), ConversationState::Open),
        .ownerId = f.get<"owner_id">().optText(),
        .name = std::move(name),
        .iconUrl = f.get<"icon_url">().optText(),
    };
}

const Member *Conversation::other(const QString &myId) const
{
    if (group)
        return nullptr;
    for (const Member &member : members) {
        if (member.accountId != myId)
            return &member;
    }
    return nullptr;
}

bool Conversation::newer(const Conversation &a, const Conversation &b)
{
    // Strict, as a sort's comparison must be: two conversations with equal last messages are not
    // newer than each other.
    return a.channel.lastMessageId.compare(b.channel.lastMessageId) > 0;
}

// Sorts the rows' numbers and then moves each conversation to its place along the permutation's
// cycles: sorting the list itself would take a second copy of every conversation meanwhile.
void sortNewestFirst(QList<Conversation> &conversations)
{
    std::vector<qsizetype> order(std::size_t(conversations.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&conversations](qsizetype a, qsizetype b) {
        return Conversation::newer(conversations.at(a), conversations.at(b));
    });
    // Each pass settles one whole cycle. With last messages 1, 3, 2 in rows A, B, C the order is
    // 1, 2, 0: A is set aside, B moves to row 0, C to row 1, and A fills row 2, giving 3, 2, 1.
    for (qsizetype start = 0; start < conversations.size(); ++start) {
        if (order[std::size_t(start)] == start)
            continue;
        // order[row] is the old row of the conversation that belongs at `row`.
        Conversation first = std::move(conversations[start]);
        qsizetype row = start;
        for (qsizetype from = order[std::size_t(row)]; from != start; from = order[std::size_t(row)]) {
            // Marks the row as settled, so the outer loop skips it later instead of moving its
            // conversation a second time.
            order[std::size_t(row)] = row;
            conversations[row] = std::move(conversations[from]);
            row = from;
        }
        // The cycle is back at its start, whose conversation was moved out to `first`; the last
        // emptied row is where it belongs.
        order[std::size_t(row)] = row;
        conversations[row] = std::move(first);
    }
}

} // namespace tarvolin
