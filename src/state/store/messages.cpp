// Each channel's list with its id index, what every new message does to the store (counters,
// typing and alerts), the message events and the row signals.
#include "state/store/messages.h"

#include "api/models/model_reading.h"
#include "api/saturating.h"
#include "state/state_logging.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"

#include <algorithm>

namespace tarvolin {

// ---- the store's lists ----

Messages::Messages(Workspace &root) : m_root(root)
{
    m_typingTimer.setSingleShot(true);
    // Never early: the notification must find the expired typers gone.
    m_typingTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_typingTimer, &QTimer::timeout, this, &Messages::typingExpired);
    m_draftTimer.setSingleShot(true);
    connect(&m_draftTimer, &QTimer::timeout, this, &Messages::storeDrafts);
    loadDrafts();
}

void Messages::dispose()
{
    // An active timer means a storeDrafts() call is still due, so it is made now and not lost with
    // the timer.
    if (m_draftTimer.isActive())
        storeDrafts();
    m_typingTimer.stop();
}

const MessageList &Messages::messagesIn(const QString &channelId) const
{
    // Gives callers a reference to an empty list for a channel without one, without adding an
    // entry to m_lists. Its channelId() is empty, not the id asked for.
    static const MessageList none;
    const auto list = m_lists.constFind(channelId);
    return list == m_lists.cend() ? none : *list;
}

MessageList &Messages::listOf(const QString &channelId)
{
    auto list = m_lists.find(channelId);
    // The first argument is the key and the second goes to MessageList's constructor, so the list
    // knows its own channel.
    if (list == m_lists.end())
        list = m_lists.emplace(channelId, channelId);
    return *list;
}

qsizetype Messages::rowOf(const QString &channelId, const QString &messageId) const
{
    const auto list = m_lists.constFind(channelId);
    return list == m_lists.cend() ? -1 : list->rowOf(messageId);
}

// Gives {nullptr, -1} both for a channel without a list and for an id that is not listed, so
// callers need to test only the pointer.
std::pair<MessageList *, qsizetype> Messages::find(const QString &channelId, const MessageId &messageId)
{
    const auto list = m_lists.find(channelId);
    if (list == m_lists.end())
        return {nullptr, -1};
    const qsizetype row = list->rowOf(messageId);
    if (row < 0)
        return {nullptr, -1};
    return {&*list, row};
}

void Messages::removeMessage(const QString &channelId, const MessageId &messageId)
{
    const auto list = m_lists.find(channelId);
    if (list == m_lists.end())
        return;
    const qsizetype row = list->rowOf(messageId);
    if (row < 0)
        return;
    list->removeAt(row);
    // The row is the one the message had. Listeners are told after the removal, so that index
    // already holds the next message, if there is one.
    tellRemoved(channelId, row);
}

bool Messages::isOwnCopy(const HeldMessage &message)
{
    return message.pending() || message.failed();
}

void Messages::clear()
{
    // The user's own copies outlive the session: only a retry or a delete ends a failed one, and
    // a pending one still meets its answer. Their files stay in m_uploads.
    const QStringList channels = m_lists.keys();
    // Walks a copy of the keys, because the body removes entries from m_lists.
    for (const QString &channelId : channels) {
        MessageList &list = m_lists[channelId];
        // Whole messages are needed here: assign() empties the list first, and views into it would
        // not survive that.
        QList<Message> copies;
        for (const HeldMessage held : list) {
            if (isOwnCopy(held))
                copies.append(held.message());
        }
        if (copies.isEmpty())
            m_lists.remove(channelId);
        else
            list.assign(copies);
        tellReset(channelId);
    }
    m_hasMore.clear();
}

void Messages::forget(const QString &channelId)
{
    // Unlike clear(), this drops the user's pending and failed copies too. A channel that had no
    // list sends no signal.
    if (m_lists.remove(channelId))
        tellReset(channelId);
}

void Messages::tellInserted(const QString &channelId, qsizetype first, qsizetype count)
{
    // The rows are numbered as they stand after the insertion. Like the other tell methods, this
    // stays silent once the workspace is disposed.
    if (!m_root.isDisposed() && count > 0)
        Q_EMIT inserted(channelId, first, count);
}

void Messages::tellChanged(const QString &channelId, qsizetype row)
{
    if (!m_root.isDisposed())
        Q_EMIT changed(channelId, row);
}

void Messages::tellRemoved(const QString &channelId, qsizetype row)
{
    if (!m_root.isDisposed())
        Q_EMIT removed(channelId, row);
}

void Messages::tellReset(const QString &channelId)
{
    if (!m_root.isDisposed())
        Q_EMIT reset(channelId);
}

// ---- new messages ----

void Messages::merge(const Message &message)
{
    // A channel without a list is left without one: starting it here would give a list holding
    // only the newest message. created() still updates the counters and alerts for such a channel.
    const auto list = m_lists.find(message.channelId);
    if (list == m_lists.end())
        return;
    // A failed copy counts too: a post whose answer was lost may still have been stored.
    if (!message.nonce.isEmpty()) {
        // The user's own copy is listed under "~" and its nonce until the server's id is known, so
        // the nonce 77 is looked up as "~77".
        const qsizetype copy = list->rowOf(QStringLiteral("~") + message.nonce.text());
        if (copy >= 0 && ((*list)[copy].pending() || (*list)[copy].failed())) {
            // The copy keeps its row but takes the server's id, so listeners see a change and not
            // an insertion. If the same message arrives again, "~77" is no longer indexed and the
            // id check below stops it.
            list->replace(copy, message);
            qCDebug(lcWorkspace).noquote()
                << "message" << message.id.text() << "in" << message.channelId << "delivered";
            tellChanged(message.channelId, copy);
            return;
        }
    }
    // The message may already be listed, and a second row would take over its id in the index.
    if (list->rowOf(message.id) >= 0)
        return;
    list->append(message);
    // The nonce goes before the signal, so listeners find the row in its final state.
    if (!keepsNonce(message))
        list->clearNonce(list->size() - 1);
    tellInserted(message.channelId, list->size() - 1, 1);
}

bool Messages::keepsNonce(const Message &message) const
{
    return message.authorId == m_root.account().me().id;
}

// Applies to a message that is not yet in a list the same rule merge() applies to a row it has
// just appended.
void Messages::dropForeignNonce(Message &message) const
{
    if (!keepsNonce(message))
        message.nonce = {};
}

namespace {

// A yes or no worked out at its first use, and only then.
template<typename Work>
class Once
{
public:
    explicit Once(Work work) : m_work(std::move(work)) {}
    bool operator()()
    {
        // A separate flag is needed because false is an answer too: testing m_value alone would
        // repeat the work after each no.
        if (!m_known) {
            m_value = m_work();
            m_known = true;
        }
        return m_value;
    }

private:
    Work m_work;
    bool m_known = false;
    bool m_value = false;
};

} // namespace

// Takes a new message through the list, the counters, the typing notices and the alert, in that
// order. With merge() first, a listener to the later signals finds the message already in the
// channel's list, if the channel has one. The later steps run whether or not there is a list.
void Messages::created(Message message)
{
    merge(message);

    // The channel's server, whether the message calls the account and whether the channel is a
    // conversation each take a look-up in a table as large as the account: each is made once, and
    // a server's channel is never looked for among the conversations, where a miss costs most.
    const Servers &servers = m_root.servers();
    const std::optional<QString> guildId = servers.guildOf(message.channelId);
    // Both callables capture locals by reference, so they must not be kept beyond this call. The
    // results are shared by the mention count and the alert test below.
    Once callsMeHere([&] { return callsMe(message, guildId); });
    Once conversation([&] { return !guildId && m_root.conversations().isConversation(message.channelId); });

    const Me &me = m_root.account().me();
    if (Channel *channel = m_root.heldChannel(message.channelId)) {
        // Only a message later than the last known one counts. A repeat compares equal and an
        // older one lower, so neither raises the mention count a second time.
        if (message.id.compare(channel->lastMessageId) > 0) {
            channel->lastMessageId = message.id;
            // The user's own message moves the read mark up to itself and adds no mention. From
            // anyone else, a message in a conversation always adds one, and in a server's channel
            // only if it calls the account.
            if (message.authorId == me.id)
                channel->lastReadId = channel->lastMessageId;
            else if (callsMeHere() || conversation())
                channel->mentionCount = saturatingAdd(channel->mentionCount, 1);
            if (!guildId)
                m_root.conversations().lastMessageChanged(message.channelId);
            if (!m_root.isDisposed())
                Q_EMIT countsChanged(message.channelId);
        }
    } else if (!m_root.channelById(message.channelId)) {
        // A message in a channel the store does not hold comes from a new conversation.
        m_root.tasks().start([this] { return m_root.conversations().reloadConversations(); },
                             QStringLiteral("workspace: conversations"));
    }

    // A message ends its author's typing notice at once, before the deadline. The signal goes out
    // only if a notice was really removed, and a message with no author id is not matched against
    // the typers.
    const auto typers = m_typingUntil.find(message.channelId);
    if (typers != m_typingUntil.end() && !message.authorId.isEmpty()
        && typers->removeIf([&](const auto &typer) { return message.authorId == typer.first; }) > 0
        && !m_root.isDisposed())
        Q_EMIT typingChanged(message.channelId);

    // Comes after the counters on purpose of order: a busy account gets no alert, yet its unread
    // mentions are still counted.
    if (message.authorId == me.id || me.status == PresenceStatus::Busy)
        return;
    const NotificationLevel level = servers.alertLevel(message.channelId, guildId);
    // At the Mentions level a plain message in a server's channel gives no alert, while the same
    // message in a conversation does. A level other than these two gives none.
    const bool worthAlert = level == NotificationLevel::All
                            || (level == NotificationLevel::Mentions && (callsMeHere() || conversation()));
    if (worthAlert && !m_root.isDisposed())
        Q_EMIT alerts(message);
}

bool Messages::callsMe(const Message &message) const
{
    // For callers that do not have the server at hand; created() has looked it up already and uses
    // the other overload.
    return callsMe(message, m_root.servers().guildOf(message.channelId));
}

bool Messages::callsMe(const Message &message, const std::optional<QString> &guildId) const
{
    // The account's roles matter only to a message that names roles.
    const bool rolesMatter = guildId && !message.extras().mentionRoles.isEmpty();
    return message.calls(m_root.account().me().id,
                         rolesMatter ? m_root.servers().myRoles(*guildId) : QStringList());
}

// ---- events ----

void Messages::onMessageCreate(const JsonValue &d)
{
    created(Message::fromJson(d));
}

// An update may carry only some parts of a message, and the parts it leaves out stay as they are
// held. The event is read in full first, then applied to the row, and one signal at the end covers
// all the parts.
void Messages::onMessageUpdate(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const auto [list, row] = find(channelId, d["id"].text());
    if (!list)
        return;
    struct Edit
    {
        QString content;
        std::optional<QDateTime> editedAt;
        // No value means the event carried no list, so the held one stays. An empty list is a
        // value and clears it.
        std::optional<QStringList> mentions;
        std::optional<QStringList> mentionRoles;
    };
    std::optional<Edit> edit;
    if (d.contains("content")) {
        const JsonValue mentions = d["mentions"];
        const JsonValue roles = d["mention_roles"];
        edit = Edit{
            .content = d["content"].text(),
            .editedAt = model::optTime(d["edited_at"]),
            .mentions = mentions.isList() ? std::optional(model::ids(mentions)) : std::nullopt,
            .mentionRoles = roles.isList() ? std::optional(model::ids(roles)) : std::nullopt,
        };
    }
    const JsonValue embeds = d["embeds"];
    std::optional<QList<Embed>> newEmbeds;
    if (embeds.isList())
        newEmbeds = model::list<Embed>(embeds);
    const JsonValue call = d["call"];
    // The outer optional says whether the event speaks of a call, the inner one whether that call
    // has ended. An event with a call object whose ended_at is null sets the outer and leaves the
    // inner empty, which clears a held end time.
    std::optional<std::optional<QDateTime>> callEnded;
    if (call.isObject()) {
        const JsonValue endedAt = call["ended_at"];
        callEnded = endedAt.isText() ? model::parseTime(endedAt.textView()) : std::nullopt;
    }

    if (edit) {
        list->setContent(row, edit->content);
        MessageExtras &more = list->editExtras(row);
        // The edit time belongs to the new content, so it is replaced even by none, while the
        // mentions below change only if the event listed them.
        more.editedAt = edit->editedAt;
        if (edit->mentions)
            more.mentions = std::move(*edit->mentions);
        if (edit->mentionRoles)
            more.mentionRoles = std::move(*edit->mentionRoles);
    }
    if (newEmbeds)
        list->editExtras(row).embeds = std::move(*newEmbeds);
    if (callEnded)
        list->editExtras(row).callEndedAt = *callEnded;
    tellChanged(channelId, row);
}

void Messages::onMessageDelete(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString id = d["id"].text();
    removeMessage(channelId, id);
}

void Messages::onMessagePin(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    const bool pinned = d["pinned"].flag();
    const auto [list, row] = find(channelId, messageId);
    // A repeated event that leaves the pin as it was sends no signal. The pointer is tested first,
    // since the row is -1 without it.
    if (!list || (*list)[row].pinned() == pinned)
        return;
    list->setPinned(row, pinned);
    tellChanged(channelId, row);
}

namespace {

// Counts the reaction in or out of the held message's; false when it changes nothing.
bool reacted(MessageList &list, qsizetype row, const QString &emoji, bool mine, bool add)
{
    // Looks through extras() first, so that taking away a reaction that is not there does not give
    // the message an empty record of extras.
    const QList<Reaction> &held = list[row].extras().reactions;
    // Kept as an index, because editExtras() may detach the extras and leave iterators and `held`
    // pointing at the old copy.
    const qsizetype at = std::find_if(held.begin(), held.end(),
                                      [&](const Reaction &r) { return r.emoji == emoji; })
                         - held.begin();
    const bool found = at < held.size();
    if (!found && !add)
        return false;
    QList<Reaction> &reactions = list.editExtras(row).reactions;
    if (!found) {
        reactions.append(Reaction{.emoji = emoji, .count = 1, .me = mine});
        return true;
    }
    const auto r = reactions.begin() + at;
    if (add) {
        // The account's own reaction is already in the count, so a repeat of its event must not
        // add to it again.
        if (mine && r->me)
            return false;
        r->count = saturatingAdd(r->count, 1);
        r->me = r->me || mine;
        return true;
    }
    // The counterpart for removal: without an own reaction on record there is nothing of the
    // account's to take out of the count.
    if (mine && !r->me)
        return false;
    r->count = saturatingSub(r->count, 1);
    if (mine)
        r->me = false;
    // An emoji nobody uses any more leaves the list. With a count of 2 that includes the account,
    // its own removal gives 1 and clears `me`; one more removal by someone else gives 0 and erases
    // the entry. This comes last because `r` is not valid after it.
    if (r->count <= 0)
        reactions.erase(r);
    return true;
}

} // namespace

void Messages::onReaction(const JsonValue &d, bool add)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    const QString emoji = d["emoji"].text();
    const bool mine = d["account_id"].text() == m_root.account().me().id;
    const auto [list, row] = find(channelId, messageId);
    // A missing message and a reaction that changes nothing both end here without a signal.
    if (list && reacted(*list, row, emoji, mine, add)) {
        tellChanged(channelId, row);
        if (!m_root.isDisposed())
            Q_EMIT reactionsChanged(channelId, messageId);
    }
}

void Messages::onTypingStart(const JsonValue &d)
{
    const QString accountId = d["account_id"].text();
    const QString channelId = d["channel_id"].text();
    // The account's own typing is never shown to itself. Returning before the look-up below also
    // keeps an empty entry from being made for the channel.
    if (accountId == m_root.account().me().id)
        return;
    auto &typers = m_typingUntil[channelId];
    const QDeadlineTimer until(m_root.timing().typing);
    const auto held = std::find_if(typers.begin(), typers.end(),
                                   [&](const auto &typer) { return typer.first == accountId; });
    // A renewed notice that still shows changes nothing anyone sees.
    const bool shown = held != typers.end() && !held->second.hasExpired();
    // The deadline is renewed only after `shown` has been read from the old one; the other way
    // round, an expired typer would pass for one still showing and no signal would follow.
    if (held != typers.end())
        held->second = until;
    else
        typers.append({accountId, until});
    // One timer serves all channels, and starting it again moves it to a full span after the
    // newest notice. With a span of 10 s and notices at 0 s and 4 s, it fires at 14 s, when both
    // have expired.
    m_typingTimer.start(m_root.timing().typing);
    if (!shown)
        Q_EMIT typingChanged(channelId);
}

void Messages::typingExpired()
{
    if (m_root.isDisposed())
        return;
    // Emitting after pruning: a listener reading typingIn() must find the expired typers gone.
    QStringList channels;
    // The iterator is moved by hand because entries are erased on the way, and erase() returns the
    // next one. The key is noted before its entry can go. Entries already emptied by created() or
    // typingIn() are erased here as well, without a signal.
    for (auto typers = m_typingUntil.begin(); typers != m_typingUntil.end();) {
        if (typers->removeIf([](const auto &typer) { return typer.second.hasExpired(); }) > 0)
            channels.append(typers.key());
        typers = typers->isEmpty() ? m_typingUntil.erase(typers) : std::next(typers);
    }
    for (const QString &channelId : std::as_const(channels))
        Q_EMIT typingChanged(channelId);
}

void Messages::onRead(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    Channel *channel = m_root.heldChannel(channelId);
    if (!channel)
        return;
    channel->lastReadId = messageId;
    // The mentions are cleared only when the read mark reaches the last message. With the last
    // message at 120, reading up to 120 sets the count to 0, while reading up to 110 leaves it,
    // since the count does not tell which messages it stands for.
    if (channel->lastMessageId.compare(messageId) <= 0)
        channel->mentionCount = 0;
    Q_EMIT countsChanged(channelId);
}

QStringList Messages::typingIn(const QString &channelId) const
{
    const auto typers = m_typingUntil.find(channelId);
    if (typers == m_typingUntil.end())
        return {};
    // Expired typers are dropped on reading too, because the timer runs from the newest notice and
    // an earlier typer may expire well before it fires. An entry emptied here stays until
    // typingExpired() erases it.
    typers->removeIf([](const auto &typer) { return typer.second.hasExpired(); });
    QStringList accounts;
    accounts.reserve(typers->size());
    // The accounts come in the order they were added, as a renewed notice keeps its place.
    for (const auto &typer : std::as_const(*typers))
        accounts.append(typer.first);
    return accounts;
}

} // namespace tarvolin
