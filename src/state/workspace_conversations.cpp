// Conversations: the list, its reloads and the group conversation calls.
#include "state/workspace_conversations.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/workspace.h"
#include "state/workspace_uploads.h"

#include <QJsonArray>

#include <algorithm>
#include <exception>

// Keeps the account's private conversations as one list, greatest last message id first, and sends
// the calls that create or change groups. applyReady and reloadConversations replace the list
// whole, while take, onPrivateChannelUpdate and drop change single entries. Most group calls pass
// their request to conversationsWrite, which waits for it and then reloads the list. A coroutine
// that uses the object after a wait first checks that it still exists and that the root is not
// disposed.
Conversations::Conversations(Workspace &root) : m_root(root) {}

// The pointer leads into the held list, so it is good only until the next insertion, removal, sort
// or reload. An id that is not held gives null.
const Conversation *Conversations::find(const QString &channelId) const
{
    const auto found =
        std::find_if(m_conversations.begin(), m_conversations.end(),
                     [&](const Conversation &c) { return c.channel.id == channelId; });
    return found == m_conversations.end() ? nullptr : &*found;
}

// Through detaching access, so copies that screens hold keep their values.
Channel *Conversations::channelOf(const QString &channelId)
{
    const auto found =
        std::find_if(m_conversations.begin(), m_conversations.end(),
                     [&](const Conversation &c) { return c.channel.id == channelId; });
    return found == m_conversations.end() ? nullptr : &found->channel;
}

bool Conversations::homeUnread() const
{
    const Servers &servers = m_root.servers();
    // A positive incoming count settles it without looking at the list; otherwise one conversation
    // that showsUnread accepts is enough.
    return m_root.people().incoming() > 0
           || std::any_of(m_conversations.begin(), m_conversations.end(),
                          [&](const Conversation &c) { return servers.showsUnread(c.channel); });
}

// Returns false and leaves the list as it was when the id is already held. A new entry goes to the
// front without a sort or a notification.
bool Conversations::take(Conversation conversation)
{
    if (isConversation(conversation.channel.id))
        return false;
    m_conversations.prepend(std::move(conversation));
    return true;
}

void Conversations::sort()
{
    // A positive comparison puts the greater id first, so last message ids 10, 30, 20 end up as
    // 30, 20, 10. Being stable, the sort keeps entries that compare equal in their present order.
    std::stable_sort(m_conversations.begin(), m_conversations.end(),
                     [](const Conversation &a, const Conversation &b) {
                         return compareIds(a.channel.lastMessageId, b.channel.lastMessageId) > 0;
                     });
}

QCoro::Task<> Conversations::reloadConversations()
{
    // The object can be deleted while the request is under way; the QPointer then turns null and
    // the rest is skipped.
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().get(routes::privateChannels());
    if (!self || m_root.isDisposed())
        co_return;
    model::requireList(answer);
    const QString me = m_root.account().me().id;
    // Built apart from the held list, so an entry that throws while being read leaves
    // m_conversations untouched.
    QList<Conversation> conversations;
    conversations.reserve(qsizetype(answer.size()));
    for (const JsonValue item : answer.items()) {
        if (!item.isObject())
            item.fail("expected an object");
        conversations.append(Conversation::fromJson(item, me));
    }
    m_conversations = std::move(conversations);
    sort();
    m_root.notifyListeners();
}

QCoro::Task<> Conversations::refreshConversations()
{
    // Failed requests and answers that do not fit both end here, so a caller whose own write
    // succeeded does not see the reload's failure as its own.
    try {
        co_await reloadConversations();
    } catch (const std::exception &) {
        // The list stays as it was; the next event or reload brings it up to date.
    }
}

// An exception from the write reaches the caller and skips the reload.
QCoro::Task<> Conversations::conversationsWrite(QCoro::Task<JsonValue> write)
{
    QPointer self(this);
    co_await std::move(write);
    if (!self || m_root.isDisposed())
        co_return;
    co_await refreshConversations();
}

// Only sends the answer; the held list is not changed or reloaded here.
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
    // A name for a single recipient is not sent: one id with "Team" posts just recipient_ids, two
    // ids with "Team" post the name as well.
    if (!name.isEmpty() && recipientIds.size() > 1)
        body.insert(QStringLiteral("name"), name);
    const JsonBody request(body);
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().post(routes::privateChannels(), request);
    if (!self || m_root.isDisposed())
        co_return;
    Conversation conversation = Conversation::fromJson(answer, m_root.account().me().id);
    // Copied out because the conversation is moved away on the next line.
    const QString channelId = conversation.channel.id;
    // The result is not needed: if the conversation was added during the wait, the held entry
    // stays, and it is opened either way.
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
    // Removing someone else leaves the conversation in the list, so its members are fetched again.
    // Removing the own account means leaving, so the entry is dropped without a reload.
    if (accountId != m_root.account().me().id) {
        co_await refreshConversations();
        co_return;
    }
    drop(channelId);
    // drop does not notify by itself.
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

// Entries missing from the new list are gone afterwards. Listeners are not told here.
void Conversations::applyReady(QList<Conversation> conversations)
{
    m_conversations = std::move(conversations);
    sort();
}

void Conversations::onPrivateChannelUpdate(const JsonValue &d)
{
    Conversation conversation = Conversation::fromJson(d, m_root.account().me().id);
    // The search compares with conversation's id, so it has to finish before conversation is moved
    // into the list.
    const auto held = std::find_if(
        m_conversations.begin(), m_conversations.end(),
        [&](const Conversation &c) { return c.channel.id == conversation.channel.id; });
    if (held != m_conversations.end())
        *held = std::move(conversation);
    else
        m_conversations.append(std::move(conversation));
    // Needed after a replacement too, since the update can carry another last message id.
    sort();
}

// Removes the entry before the messages and the place are told, so find no longer returns it by
// then. channelId must not refer to the id inside the removed entry, because it is read again
// after the removal.
void Conversations::drop(const QString &channelId)
{
    m_conversations.removeIf([&](const Conversation &c) { return c.channel.id == channelId; });
    m_root.messages().forget(channelId);
    m_root.place().conversationDropped(channelId);
}
