// Each channel's list with its id index, what every new message does to the store (counters,
// typing and alerts), the message events and the row signals.
#include "state/workspace_messages.h"

#include "api/detach.h"
#include "api/models/model_reading.h"
#include "api/saturating.h"
#include "state/workspace.h"

#include <algorithm>

// ---- one channel's list ----

qsizetype MessageList::rowOf(const QString &id) const
{
    // A key is a row counted from a movable origin: row = key - m_first. With m_first at -50, key
    // -50 is row 0 and key 0 is row 50. An id without a key gives -1.
    const auto key = m_keys.constFind(id);
    return key == m_keys.cend() ? -1 : qsizetype(*key - m_first);
}

// The id must not be listed yet: the index holds one key per id, so a second entry would hide the
// first row. Messages::merge checks this with rowOf before it appends.
void MessageList::append(Message message)
{
    share(message);
    // The key is made while size() still equals the new row, and before the move below can empty
    // message.id.
    m_keys.insert(message.id, m_first + m_items.size());
    m_items.append(std::move(message));
}

// Puts older messages in front without touching the keys already held: lowering m_first shifts
// their rows. With 50 rows at m_first 0 and 50 older ones, m_first becomes -50, the new keys run
// from -50 to -1, and the old key 0 now reads as row 50.
void MessageList::prepend(QList<Message> older)
{
    m_first -= older.size();
    for (qsizetype i = 0; i < older.size(); ++i) {
        share(older[i]);
        m_keys.insert(older[i].id, m_first + i);
    }
    older.append(std::move(m_items));
    m_items = std::move(older);
}

void MessageList::replace(qsizetype row, Message message)
{
    share(message);
    // The old id has to be read before the row is overwritten, and removed before the new key goes
    // in: the other way round, a replacement with the same id would lose its key.
    m_keys.remove(m_items[row].id);
    m_keys.insert(message.id, m_first + row);
    m_items[row] = std::move(message);
}

void MessageList::removeAt(qsizetype row)
{
    m_keys.remove(m_items[row].id);
    m_items.removeAt(row);
    // Rows behind the gap move up by one, so their keys are written again; keys before it still
    // hold. The work grows with the number of later rows, so removing a recent message costs
    // little.
    for (qsizetype i = row; i < m_items.size(); ++i)
        m_keys[m_items[i].id] = m_first + i;
}

void MessageList::assign(QList<Message> messages)
{
    m_items = std::move(messages);
    m_first = 0;
    m_keys.clear();
    m_keys.reserve(m_items.size());
    // Emptied before share fills it again, so that texts used only by the former messages are let
    // go.
    m_texts.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        share(m_items[i]);
        m_keys.insert(m_items[i].id, i);
    }
}

// Lets equal texts in one list use a single buffer: QString is implicitly shared, so taking the
// pooled string drops the message's own. Channel ids and author details repeat from message to
// message.
void MessageList::share(Message &message)
{
    share(message.channelId);
    share(message.authorName);
    if (message.authorId)
        share(*message.authorId);
    if (message.authorAvatarUrl)
        share(*message.authorAvatarUrl);
}

void MessageList::share(QString &text)
{
    const auto held = m_texts.constFind(text);
    if (held == m_texts.cend())
        m_texts.insert(text);
    else
        text = *held;
}

// ---- the store's lists ----

Messages::Messages(Workspace &root) : m_root(root)
{
    m_typingTimer.setSingleShot(true);
    // Never early: the notification must find the expired typers gone.
    m_typingTimer.setTimerType(Qt::PreciseTimer);
    // Nothing is removed here: listeners that ask typingIn again get the list without the expired
    // typers.
    connect(&m_typingTimer, &QTimer::timeout, this, [this] { m_root.notifyListeners(); });
    m_draftTimer.setSingleShot(true);
    connect(&m_draftTimer, &QTimer::timeout, this, &Messages::storeDrafts);
    loadDrafts();
}

void Messages::dispose()
{
    // An active timer means that storing the drafts is still due, so it is done now instead of
    // being lost with the timer.
    if (m_draftTimer.isActive())
        storeDrafts();
    m_typingTimer.stop();
}

const QList<Message> &Messages::messagesIn(const QString &channelId) const
{
    // The method returns a reference, so a channel without a list needs an empty one that outlives
    // the call.
    static const QList<Message> none;
    const auto list = m_lists.constFind(channelId);
    return list == m_lists.cend() ? none : list->items();
}

qsizetype Messages::rowOf(const QString &channelId, const QString &messageId) const
{
    const auto list = m_lists.constFind(channelId);
    return list == m_lists.cend() ? -1 : list->rowOf(messageId);
}

// The pointer leads into the list itself: use it at once, before rows are added or removed. Do not
// change the id through it, as the key index would not follow; replace does that. A miss gives
// null and -1 together.
std::pair<Message *, qsizetype> Messages::find(const QString &channelId, const QString &messageId)
{
    const auto list = m_lists.find(channelId);
    if (list == m_lists.end())
        return {nullptr, -1};
    const qsizetype row = list->rowOf(messageId);
    if (row < 0)
        return {nullptr, -1};
    return {&(*list)[row], row};
}

void Messages::removeMessage(const QString &channelId, const QString &messageId)
{
    const auto list = m_lists.find(channelId);
    if (list == m_lists.end())
        return;
    const qsizetype row = list->rowOf(messageId);
    if (row < 0)
        return;
    list->removeAt(row);
    tellRemoved(channelId, row);
}

void Messages::clear()
{
    // The ids are noted before the lists go, and the signals follow once all lists are gone, so a
    // slot that reads a channel on reset finds it empty.
    const QStringList channels = m_lists.keys();
    m_lists.clear();
    m_hasMore.clear();
    for (const QString &channelId : channels)
        tellReset(channelId);
}

void Messages::forget(const QString &channelId)
{
    if (m_lists.remove(channelId))
        tellReset(channelId);
}

void Messages::tellInserted(const QString &channelId, qsizetype first, qsizetype count)
{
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
    const auto list = m_lists.find(message.channelId);
    if (list == m_lists.end())
        return;
    // A failed copy counts too: a post whose answer was lost may still have been stored.
    if (message.nonce) {
        // The user's own copy is listed under "~" and its nonce: nonce 7f is looked up as ~7f.
        // While that copy is pending or failed, the server's message takes over its row, so the
        // post is not shown twice.
        const qsizetype copy = list->rowOf(QStringLiteral("~") + *message.nonce);
        if (copy >= 0 && ((*list)[copy].pending || (*list)[copy].failed)) {
            list->replace(copy, message);
            tellChanged(message.channelId, copy);
            return;
        }
    }
    // An event that repeats a listed message adds nothing and sends no signal.
    if (list->rowOf(message.id) >= 0)
        return;
    list->append(message);
    tellInserted(message.channelId, list->size() - 1, 1);
}

void Messages::created(Message message)
{
    merge(message);

    const Me &me = m_root.account().me();
    if (Channel *channel = m_root.heldChannel(message.channelId)) {
        // Only a newer id counts, so a repeated event cannot raise the counter twice: with
        // lastMessageId 100, message 100 changes nothing, while 101 moves the position and may add
        // a mention.
        if (compareIds(message.id, channel->lastMessageId) > 0) {
            channel->lastMessageId = message.id;
            if (message.authorId == me.id)
                channel->lastReadId = message.id;
            else if (callsMe(message) || m_root.conversations().isConversation(message.channelId))
                channel->mentionCount = saturatingAdd(channel->mentionCount, 1);
            m_root.conversations().lastMessageChanged(message.channelId);
        }
    } else if (!m_root.channelById(message.channelId)) {
        // A message in a channel the store does not hold comes from a new conversation.
        detach(m_root.conversations().reloadConversations(),
               QStringLiteral("workspace: conversations"));
    }

    const auto typers = m_typingUntil.find(message.channelId);
    if (typers != m_typingUntil.end() && message.authorId) {
        typers->removeIf([&](const auto &typer) { return typer.first == *message.authorId; });
    }

    // Sent last, so a slot that looks at the list or the counters finds this message already
    // counted in.
    if (worthAlert(message) && !m_root.isDisposed())
        Q_EMIT alerts(message);
}

// The user's own messages, the Busy status and a muted channel rule an alert out first. Then the
// level decides: Nothing gives none, Mentions needs a call to the user or a conversation, and
// other levels alert for every remaining message.
bool Messages::worthAlert(const Message &message) const
{
    const Servers &servers = m_root.servers();
    const Me &me = m_root.account().me();
    if (message.authorId == me.id || me.status == PresenceStatus::Busy
        || servers.muted(message.channelId))
        return false;
    const NotificationLevel level = servers.levelOf(message.channelId);
    if (level == NotificationLevel::Nothing)
        return false;
    return level != NotificationLevel::Mentions || callsMe(message)
           || m_root.conversations().isConversation(message.channelId);
}

bool Messages::callsMe(const Message &message) const
{
    const Servers &servers = m_root.servers();
    const std::optional<QString> guildId = servers.guildOf(message.channelId);
    // Roles exist only in a server, so elsewhere the message is matched against the user's id and
    // an empty role list.
    return message.calls(m_root.account().me().id,
                         guildId ? servers.myRoles(*guildId) : QStringList());
}

// ---- events ----

void Messages::onMessageCreate(const JsonValue &d)
{
    created(Message::fromJson(d));
}

// Applies only the parts the event carries. All of them are read into locals before the first
// write, so a failure while reading leaves the held message as it was.
void Messages::onMessageUpdate(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const auto [message, row] = find(channelId, d["id"].text());
    if (!message)
        return;
    // An empty mentions or mentionRoles means that the event brought no list, and the held one
    // stays; an empty list clears it. editedAt is written with every edit, even when empty.
    struct Edit
    {
        QString content;
        std::optional<QDateTime> editedAt;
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
    // The outer optional tells whether the event has a call at all, the inner one whether that
    // call has an end time. An object without a text in ended_at therefore clears the held end,
    // while a missing call leaves it alone.
    std::optional<std::optional<QDateTime>> callEnded;
    if (call.isObject()) {
        const JsonValue endedAt = call["ended_at"];
        callEnded = endedAt.isText() ? model::parseTime(endedAt.textView()) : std::nullopt;
    }

    if (edit) {
        message->content = std::move(edit->content);
        MessageExtras &more = message->editExtras();
        more.editedAt = edit->editedAt;
        if (edit->mentions)
            more.mentions = std::move(*edit->mentions);
        if (edit->mentionRoles)
            more.mentionRoles = std::move(*edit->mentionRoles);
    }
    if (newEmbeds)
        message->editExtras().embeds = std::move(*newEmbeds);
    if (callEnded)
        message->editExtras().callEndedAt = *callEnded;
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
    const auto [message, row] = find(channelId, messageId);
    // An event that repeats the present state sends no signal.
    if (!message || message->pinned == pinned)
        return;
    message->pinned = pinned;
    tellChanged(channelId, row);
}

namespace {

// Counts the reaction in or out; false when it changes nothing.
bool reacted(Message &message, const QString &emoji, bool mine, bool add)
{
    const QList<Reaction> &held = message.extras().reactions;
    // Kept as an index, not an iterator, because the list is reached again through editExtras for
    // writing. An emoji not found gives held.size().
    const qsizetype at = std::find_if(held.begin(), held.end(),
                                      [&](const Reaction &r) { return r.emoji == emoji; })
                         - held.begin();
    const bool found = at < held.size();
    if (!found && !add)
        return false;
    QList<Reaction> &reactions = message.editExtras().reactions;
    if (!found) {
        reactions.append(Reaction{.emoji = emoji, .count = 1, .me = mine});
        return true;
    }
    const auto r = reactions.begin() + at;
    if (add) {
        // The user's own reaction counts once, so its repeated event is ignored. For other people
        // only the number is held, so each of their events counts.
        if (mine && r->me)
            return false;
        r->count = saturatingAdd(r->count, 1);
        r->me = r->me || mine;
        return true;
    }
    if (mine && !r->me)
        return false;
    r->count = saturatingSub(r->count, 1);
    if (mine)
        r->me = false;
    // An emoji nobody uses any more leaves the list: with count 2 and me set, removing the own
    // reaction gives 1 and clears me, and the next removal gives 0 and erases the entry. r is not
    // valid after that.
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
    const auto [message, row] = find(channelId, messageId);
    if (message && reacted(*message, emoji, mine, add))
        tellChanged(channelId, row);
}

void Messages::onTypingStart(const JsonValue &d)
{
    const QString accountId = d["account_id"].text();
    const QString channelId = d["channel_id"].text();
    if (accountId == m_root.account().me().id)
        return;
    auto &typers = m_typingUntil[channelId];
    const QDeadlineTimer until(m_root.timing().typing);
    const auto held = std::find_if(typers.begin(), typers.end(),
                                   [&](const auto &typer) { return typer.first == accountId; });
    // A typer who is already listed gets a later deadline instead of a second entry.
    if (held != typers.end())
        held->second = until;
    else
        typers.append({accountId, until});
    // One timer serves all channels and starts over with each event, so it fires after the latest
    // deadline. If typing lasts 8 s and events come at 0 and 5 s, it fires at 13 s; a reader at 9
    // s already misses the first typer through typingIn.
    m_typingTimer.start(m_root.timing().typing);
}

void Messages::onRead(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const QString messageId = d["message_id"].text();
    Channel *channel = m_root.heldChannel(channelId);
    if (!channel)
        return;
    channel->lastReadId = messageId;
    // Mentions are cleared only when the read position reaches the last message: with
    // lastMessageId 120, reading up to 118 keeps the count and 120 sets it to 0.
    if (compareIds(channel->lastMessageId, messageId) <= 0)
        channel->mentionCount = 0;
}

QStringList Messages::typingIn(const QString &channelId) const
{
    const auto typers = m_typingUntil.find(channelId);
    if (typers == m_typingUntil.end())
        return {};
    // Expired typers are dropped while reading, so the answer is right even before the timer
    // fires.
    typers->removeIf([](const auto &typer) { return typer.second.hasExpired(); });
    QStringList accounts;
    accounts.reserve(typers->size());
    for (const auto &typer : std::as_const(*typers))
        accounts.append(typer.first);
    return accounts;
}
