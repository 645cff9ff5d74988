// Conversations: the list, its reloads and the group conversation calls.
#include "state/store/conversations.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/store/workspace_uploads.h"

#include <QJsonArray>

#include <algorithm>
#include <exception>

namespace tarvolin {

Conversations::Conversations(Workspace &root) : m_root(root) {}

// The pointer leads into m_conversations and holds only until the list next changes; keep the
// channel id, not the pointer, across a co_await.
const Conversation *Conversations::find(const QString &channelId) const
{
    const auto row = m_rows.constFind(channelId);
    return row == m_rows.cend() ? nullptr : &m_conversations[*row];
}

// Through detaching access, so copies that screens hold keep their values.
Channel *Conversations::channelOf(const QString &channelId)
{
    const auto row = m_rows.constFind(channelId);
    return row == m_rows.cend() ? nullptr : &m_conversations[*row].channel;
}

// Writes the row of each conversation from `from` to the end, overwriting what m_rows held for it.
// It does not remove ids that left the list: drop() erases its one id beforehand and reindexAll()
// clears the whole table.
void Conversations::reindexFrom(qsizetype from)
{
    for (qsizetype row = from; row < m_conversations.size(); ++row)
        m_rows.insert(m_conversations.at(row).channel.id, row);
    // Every change of the list's members ends here: the people named from them too.
    m_root.people().forgetNames();
    // Emitted even when no row was left to write, as when drop() took the last conversation, since
    // the list has changed all the same.
    if (!m_root.isDisposed())
        Q_EMIT changed();
}

bool Conversations::homeUnread() const
{
    const Servers &servers = m_root.servers();
    return m_root.people().incoming() > 0
           || std::any_of(m_conversations.begin(), m_conversations.end(),
                          [&](const Conversation &c) { return servers.showsUnread(c.channel); });
}

bool Conversations::take(Conversation conversation)
{
    if (isConversation(conversation.channel.id))
        return false;
    // Goes first without comparing last messages. Every other row shifts down by one, hence the
    // index is rebuilt from row 0.
    m_conversations.prepend(std::move(conversation));
    reindexFrom(0);
    return true;
}

void Conversations::sort()
{
    sortNewestFirst(m_conversations);
    reindexAll();
}

void Conversations::reindexAll()
{
    // Cleared first, because inserting alone would leave the ids of conversations no longer in the
    // list pointing at rows that now belong to others.
    m_rows.clear();
    m_rows.reserve(m_conversations.size());
    reindexFrom(0);
}

// Only the rows between the old place and the new one shift, so a message in a conversation near
// the top costs the same however many conversations are loaded.
void Conversations::lastMessageChanged(const QString &channelId)
{
    const auto found = m_rows.constFind(channelId);
    if (found == m_rows.cend())
        return;
    const qsizetype row = *found;
    // A reference into the list, good only until the rotation below; the search for the place
    // reads the list without changing it.
    const Conversation &moving = m_conversations.at(row);
    qsizetype place = row;
    // Up past the older ones, or down past the newer ones; equal ones keep their order.
    while (place > 0 && Conversation::newer(moving, m_conversations.at(place - 1)))
        --place;
    // Looked at only when the conversation did not move up: in a list otherwise in order it can be
    // out of place in one direction only.
    if (place == row) {
        while (place + 1 < m_conversations.size() && Conversation::newer(m_conversations.at(place + 1), moving))
            ++place;
    }
    if (place == row)
        return;
    // Rotating shifts the rows in between by one and keeps their order. From row 3 to place 1,
    // rotate(1, 3, 4) puts it at 1 and moves 1 and 2 to 2 and 3. From row 1 to place 3, rotate(1,
    // 2, 4) moves 2 and 3 to 1 and 2 and puts it at 3.
    const auto rows = m_conversations.begin();
    if (place < row)
        std::rotate(rows + place, rows + row, rows + row + 1);
    else
        std::rotate(rows + row, rows + row + 1, rows + place + 1);
    for (qsizetype shifted = std::min(place, row); shifted <= std::max(place, row); ++shifted)
        m_rows.insert(m_conversations.at(shifted).channel.id, shifted);
    if (!m_root.isDisposed())
        Q_EMIT moved(channelId);
}

QCoro::Task<> Conversations::reloadConversations()
{
    // The store may be destroyed while the request is under way, so no member may be touched after
    // the co_await until this pointer has been checked.
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().get(routes::privateChannels());
    if (!self || m_root.isDisposed())
        co_return;
    model::requireList(answer);
    const QString me = m_root.account().me().id;
    // Built aside and swapped in only when every item was read, so an item that fails leaves the
    // held list and its index untouched.
    QList<Conversation> conversations;
    conversations.reserve(qsizetype(answer.size()));
    for (const JsonValue &item : answer.items()) {
        if (!item.isObject())
            item.fail("expected an object");
        conversations.append(Conversation::fromJson(item, me));
    }
    m_conversations = std::move(conversations);
    // Also rebuilds m_rows and emits changed(), which the assignment above does not do.
    sort();
    m_root.notifyListeners();
}

QCoro::Task<> Conversations::refreshConversations()
{
    try {
        co_await reloadConversations();
    } catch (const std::exception &) {
        // The list stays as it was; the next event or reload brings it up to date.
    }
}

QCoro::Task<> Conversations::conversationsWrite(QCoro::Task<JsonValue> write)
{
    QPointer self(this);
    // A failed write throws here, so it reaches the caller and no reload follows. A reload that
    // fails after a successful write is swallowed by refreshConversations(), and the caller sees
    // success.
    co_await std::move(write);
    if (!self || m_root.isDisposed())
        co_return;
    co_await refreshConversations();
}

QCoro::Task<> Conversations::answerRequest(QString channelId, bool accept)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("accept"), accept);
    const JsonBody request(body);
    co_await m_root.api().post(routes::messageRequest(channelId), request);
}

QCoro::Task<> Conversations::createGroup(QStringList recipientIds, QString name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("recipient_ids"), QJsonArray::fromStringList(recipientIds));
    // A name of spaces only names nothing, whoever passes it.
    if (!name.trimmed().isEmpty() && recipientIds.size() > 1)
        body.insert(QStringLiteral("name"), name);
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().post(routes::privateChannels(), request);
    if (!self || m_root.isDisposed())
        co_return;
    Conversation conversation = Conversation::fromJson(answer, m_root.account().me().id);
    // Copied before the conversation is moved into take(), as it is needed to open it.
    const QString channelId = conversation.channel.id;
    // The conversation may already be held, for instance through onPrivateChannelUpdate() while
    // the answer was on its way; take() then changes nothing and the held one is opened.
    take(std::move(conversation));
    m_root.place().openHome(channelId);
}

QCoro::Task<> Conversations::addToGroup(QString channelId, QString accountId)
{
    return conversationsWrite(m_root.api().put(routes::groupMember(channelId, accountId)));
}

QCoro::Task<> Conversations::removeFromGroup(QString channelId, QString accountId)
{
    QPointer self(this);
    co_await m_root.api().deleteResource(routes::groupMember(channelId, accountId));
    if (!self || m_root.isDisposed())
        co_return;
    // Another member's removal leaves the group in the list, so the list is read again. The
    // account's own removal takes the group out locally, without a reload.
    if (accountId != m_root.account().me().id) {
        co_await refreshConversations();
        co_return;
    }
    drop(channelId);
    m_root.notifyListeners();
}

QCoro::Task<> Conversations::renameGroup(QString channelId, QString name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    return conversationsWrite(m_root.api().patch(routes::privateChannel(channelId), body));
}

QCoro::Task<> Conversations::transferGroup(QString channelId, QString accountId)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("account_id"), accountId);
    return conversationsWrite(m_root.api().put(routes::groupOwner(channelId), body));
}

QCoro::Task<> Conversations::setGroupIcon(QString channelId, QByteArray bytes,
                                          std::optional<Crop> crop)
{
    QString path = routes::groupIcon(channelId);
    return conversationsWrite(
        putPicture(m_root.api(), std::move(path), std::move(bytes), std::move(crop)));
}

void Conversations::applyReady(QList<Conversation> sorted)
{
    m_conversations = std::move(sorted);
    reindexAll();
}

// Replaces the held conversation as a whole or adds a new one, then lets lastMessageChanged() find
// its place. That function handles only rows and moved(), so the names are forgotten and changed()
// is emitted here.
void Conversations::onPrivateChannelUpdate(const JsonValue &d)
{
    Conversation conversation = Conversation::fromJson(d, m_root.account().me().id);
    const QString channelId = conversation.channel.id;
    const auto held = m_rows.constFind(channelId);
    if (held != m_rows.cend()) {
        m_conversations[*held] = std::move(conversation);
    } else {
        // The row is taken before appending: with 3 conversations held, the new one gets row 3,
        // the end of the list, and moves up from there.
        m_rows.insert(channelId, m_conversations.size());
        m_conversations.append(std::move(conversation));
    }
    lastMessageChanged(channelId);
    m_root.people().forgetNames();
    Q_EMIT changed();
}

void Conversations::drop(const QString &channelId)
{
    const auto found = m_rows.constFind(channelId);
    if (found != m_rows.cend()) {
        // Copied out because erasing the entry invalidates `found`.
        const qsizetype row = *found;
        m_rows.erase(found);
        m_conversations.removeAt(row);
        reindexFrom(row);
    }
    // Done even when no such conversation is in the list, so messages and place are let go either
    // way.
    m_root.messages().forget(channelId);
    m_root.place().conversationDropped(channelId);
}

} // namespace tarvolin
