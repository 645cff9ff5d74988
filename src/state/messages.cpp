// Each channel's list with its id index, what every new message does to the store (counters,
// typing and alerts), the message events and the row signals.
#include "state/messages.h"

#include "api/models/model_reading.h"
#include "api/saturating.h"
#include "state/account.h"
#include "state/conversations.h"
#include "state/servers.h"
#include "state/state_logging.h"
#include "state/workspace.h"

#include <algorithm>

namespace tarvolin {

// ---- one channel's list ----

namespace {

constexpr auto byId = [](const auto &a, const auto &b) { return a.id < b.id; };

} // namespace

qsizetype MessageList::rowOfKey(std::optional<qint64> key) const
{
    return key ? qsizetype(*key - m_first) : -1;
}

std::optional<qint64> MessageList::keyOf(std::uint64_t id) const
{
    const auto at = std::lower_bound(m_numbered.begin(), m_numbered.end(), Numbered{id, 0}, byId);
    if (at == m_numbered.end() || at->id != id)
        return std::nullopt;
    return at->key;
}

qsizetype MessageList::rowOf(const QString &id) const
{
    if (const auto number = MessageId::numberIn(id))
        return rowOfKey(keyOf(*number));
    const auto key = m_spelled.constFind(id);
    return rowOfKey(key == m_spelled.cend() ? std::nullopt : std::optional(*key));
}

qsizetype MessageList::rowOf(const MessageId &id) const
{
    if (const auto number = id.number())
        return rowOfKey(keyOf(*number));
    return rowOf(id.text());
}

void MessageList::index(qsizetype begin, qsizetype end)
{
    const auto held = std::ptrdiff_t(m_numbered.size());
    for (qsizetype row = begin; row < end; ++row) {
        const MessageId &id = m_items[row].id;
        if (const auto number = id.number())
            m_numbered.push_back({*number, m_first + row});
        else
            m_spelled.insert(id.text(), m_first + row);
    }
    // New messages nearly always come in order, after every held one.
    const auto added = m_numbered.begin() + held;
    if (std::is_sorted(added, m_numbered.end(), byId)
        && (held == 0 || added == m_numbered.end() || added[-1].id < added->id))
        return;
    std::stable_sort(added, m_numbered.end(), byId);
    std::inplace_merge(m_numbered.begin(), added, m_numbered.end(), byId);
    // An id indexed twice keeps the row indexed last, which the merge leaves last of its run.
    auto kept = m_numbered.begin();
    for (auto at = m_numbered.begin(); at != m_numbered.end(); ++at) {
        if (at + 1 != m_numbered.end() && (at + 1)->id == at->id)
            continue;
        *kept++ = *at;
    }
    m_numbered.erase(kept, m_numbered.end());
}

void MessageList::unindex(const MessageId &id, qint64 key)
{
    if (const auto number = id.number()) {
        const auto at = std::lower_bound(m_numbered.begin(), m_numbered.end(), Numbered{*number, 0},
                                         byId);
        if (at != m_numbered.end() && at->id == *number && at->key == key)
            m_numbered.erase(at);
        return;
    }
    const auto at = m_spelled.find(id.text());
    if (at != m_spelled.end() && *at == key)
        m_spelled.erase(at);
}

void MessageList::append(Message message)
{
    share(message);
    if (m_items.size() == m_items.capacity())
        grow();
    m_items.append(std::move(message));
    index(m_items.size() - 1, m_items.size());
}

void MessageList::grow()
{
    QList<Message> grown;
    grown.reserve(std::max<qsizetype>(16, m_items.size() + m_items.size() / 2));
    grown.append(std::move(m_items));
    m_items = std::move(grown);
}

void MessageList::prepend(QList<Message> older)
{
    const qsizetype count = older.size();
    m_first -= count;
    for (Message &message : older)
        share(message);
    older.append(std::move(m_items));
    m_items = std::move(older);
    index(0, count);
}

void MessageList::replace(qsizetype row, Message message)
{
    share(message);
    unindex(m_items[row].id, m_first + row);
    m_items[row] = std::move(message);
    index(row, row + 1);
}

void MessageList::removeAt(qsizetype row)
{
    const qint64 key = m_first + row;
    unindex(m_items[row].id, key);
    m_items.removeAt(row);
    for (Numbered &numbered : m_numbered) {
        if (numbered.key > key)
            --numbered.key;
    }
    for (qint64 &spelled : m_spelled) {
        if (spelled > key)
            --spelled;
    }
}

void MessageList::assign(QList<Message> messages)
{
    m_items = std::move(messages);
    m_first = 0;
    m_numbered.clear();
    m_spelled.clear();
    m_texts.clear();
    m_numbered.reserve(std::size_t(m_items.size()));
    for (Message &message : m_items)
        share(message);
    index(0, m_items.size());
}

void MessageList::share(Message &message)
{
    share(message.channelId);
    share(message.authorName);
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
    connect(&m_typingTimer, &QTimer::timeout, this, &Messages::typingExpired);
    m_draftTimer.setSingleShot(true);
    connect(&m_draftTimer, &QTimer::timeout, this, &Messages::storeDrafts);
    loadDrafts();
}

void Messages::dispose()
{
    if (m_draftTimer.isActive())
        storeDrafts();
    m_typingTimer.stop();
}

const QList<Message> &Messages::messagesIn(const QString &channelId) const
{
    static const QList<Message> none;
    const auto list = m_lists.constFind(channelId);
    return list == m_lists.cend() ? none : list->items();
}

qsizetype Messages::rowOf(const QString &channelId, const QString &messageId) const
{
    const auto list = m_lists.constFind(channelId);
    return list == m_lists.cend() ? -1 : list->rowOf(messageId);
}

std::pair<Message *, qsizetype> Messages::find(const QString &channelId, const MessageId &messageId)
{
    const auto list = m_lists.find(channelId);
    if (list == m_lists.end())
        return {nullptr, -1};
    const qsizetype row = list->rowOf(messageId);
    if (row < 0)
        return {nullptr, -1};
    return {&(*list)[row], row};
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
    tellRemoved(channelId, row);
}

bool Messages::isOwnCopy(const Message &message)
{
    return message.pending || message.failed;
}

void Messages::clear()
{
    // The user's own copies outlive the session: only a retry or a delete ends a failed one, and
    // a pending one still meets its answer. Their files stay in m_uploads.
    const QStringList channels = m_lists.keys();
    for (const QString &channelId : channels) {
        QList<Message> copies;
        for (const Message &message : m_lists[channelId].items()) {
            if (isOwnCopy(message))
                copies.append(message);
        }
        if (copies.isEmpty())
            m_lists.remove(channelId);
        else
            m_lists[channelId].assign(std::move(copies));
        tellReset(channelId);
    }
    m_hasMore.clear();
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
    if (!message.nonce.isEmpty()) {
        const qsizetype copy = list->rowOf(QStringLiteral("~") + message.nonce.text());
        if (copy >= 0 && ((*list)[copy].pending || (*list)[copy].failed)) {
            list->replace(copy, message);
            qCDebug(lcWorkspace).noquote()
                << "message" << message.id.text() << "in" << message.channelId << "delivered";
            tellChanged(message.channelId, copy);
            return;
        }
    }
    if (list->rowOf(message.id) >= 0)
        return;
    Message stored = message;
    dropForeignNonce(stored);
    list->append(std::move(stored));
    tellInserted(message.channelId, list->size() - 1, 1);
}

void Messages::dropForeignNonce(Message &message) const
{
    if (message.authorId != m_root.account().me().id)
        message.nonce = {};
}

void Messages::created(Message message)
{
    merge(message);

    const Me &me = m_root.account().me();
    if (Channel *channel = m_root.heldChannel(message.channelId)) {
        if (message.id.compare(channel->lastMessageId) > 0) {
            channel->lastMessageId = message.id;
            if (message.authorId == me.id)
                channel->lastReadId = channel->lastMessageId;
            else if (callsMe(message) || m_root.conversations().isConversation(message.channelId))
                channel->mentionCount = saturatingAdd(channel->mentionCount, 1);
            m_root.conversations().lastMessageChanged(message.channelId);
            if (!m_root.isDisposed())
                Q_EMIT countsChanged(message.channelId);
        }
    } else if (!m_root.channelById(message.channelId)) {
        // A message in a channel the store does not hold comes from a new conversation.
        m_root.tasks().start([this] { return m_root.conversations().reloadConversations(); },
                             QStringLiteral("workspace: conversations"));
    }

    const auto typers = m_typingUntil.find(message.channelId);
    if (typers != m_typingUntil.end() && !message.authorId.isEmpty()
        && typers->removeIf([&](const auto &typer) { return message.authorId == typer.first; }) > 0
        && !m_root.isDisposed())
        Q_EMIT typingChanged(message.channelId);

    if (worthAlert(message) && !m_root.isDisposed())
        Q_EMIT alerts(message);
}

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
    return message.calls(m_root.account().me().id,
                         guildId ? servers.myRoles(*guildId) : QStringList());
}

// ---- events ----

void Messages::onMessageCreate(const JsonValue &d)
{
    created(Message::fromJson(d));
}

void Messages::onMessageUpdate(const JsonValue &d)
{
    const QString channelId = d["channel_id"].text();
    const auto [message, row] = find(channelId, d["id"].text());
    if (!message)
        return;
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
    if (message && reacted(*message, emoji, mine, add)) {
        tellChanged(channelId, row);
        if (!m_root.isDisposed())
            Q_EMIT reactionsChanged(channelId, messageId);
    }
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
    // A renewed notice that still shows changes nothing anyone sees.
    const bool shown = held != typers.end() && !held->second.hasExpired();
    if (held != typers.end())
        held->second = until;
    else
        typers.append({accountId, until});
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
    if (channel->lastMessageId.compare(messageId) <= 0)
        channel->mentionCount = 0;
    Q_EMIT countsChanged(channelId);
}

QStringList Messages::typingIn(const QString &channelId) const
{
    const auto typers = m_typingUntil.find(channelId);
    if (typers == m_typingUntil.end())
        return {};
    typers->removeIf([](const auto &typer) { return typer.second.hasExpired(); });
    QStringList accounts;
    accounts.reserve(typers->size());
    for (const auto &typer : std::as_const(*typers))
        accounts.append(typer.first);
    return accounts;
}

} // namespace tarvolin
