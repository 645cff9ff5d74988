// What can be done to messages that exist: edit, delete, pins, reactions, search and forwarding;
// and a text sent to a person outside the composer. The store changes only after the server.
#include "state/store/messages.h"

#include "api/api.h"
#include "api/models/model_reading.h"
#include "api/ordered_json.h"
#include "api/routes.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/workspace.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPromise>

#include <QCoroFuture>

#include <algorithm>
#include <exception>

namespace tarvolin {

namespace {

// Turns user actions on existing messages into API requests, and changes the held lists only once
// a request has succeeded. After the wait, edit(), remove(), pin() and forward() check that the
// store still exists and is not disposed, then apply the result and notify the listeners. pins()
// and search() just hand back what the server lists. react() and reactionPeople() decide from the
// reactions in the caller's copy of the message, and reactionPeople() shares one request among its
// callers through m_reactionPeople. A failed request throws out of the coroutine, leaving the
// lists as they were.
const Reaction *reactionOf(const Message &message, const QString &emoji)
{
    const QList<Reaction> &reactions = message.extras().reactions;
    const auto found = std::find_if(reactions.begin(), reactions.end(),
                                    [&](const Reaction &r) { return r.emoji == emoji; });
    return found == reactions.end() ? nullptr : &*found;
}

// Settles `promise` with the people the server lists, so every waiter sees the same outcome.
[[nodiscard]] QCoro::Task<> fetchPeople(Api &api, QString path, QPromise<QList<Member>> promise)
{
    try {
        const JsonValue answer = co_await api.get(path);
        model::requireList(answer);
        promise.addResult(model::list<Member>(answer));
    } catch (...) {
        // The failure is kept for the waiters instead of leaving this coroutine; each one gets it
        // from its own await in reactionPeople().
        promise.setException(std::current_exception());
    }
    // Needed after a result and after an exception alike: those awaiting the future go on only
    // once it has finished.
    promise.finish();
}

} // namespace

QCoro::Task<> Messages::edit(Message message, QString text)
{
    // The store may be destroyed while the request is under way; the pointer then turns null, and
    // no member may be touched after the await.
    QPointer self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("content"), text);
    const JsonBody request(body);
    const QString path = routes::message(message.channelId, message.id.text());
    co_await m_root.api().patch(path, request);
    if (!self || m_root.isDisposed())
        co_return;
    // The row is looked up after the wait because messages may have come or gone meanwhile.
    // Without a held copy there is nothing to change, yet the edit has succeeded.
    if (const auto [list, row] = find(message.channelId, message.id); list) {
        list->setContent(row, text);
        // The server's answer is not read, so the edit time shown comes from the local clock.
        list->editExtras(row).editedAt = QDateTime::currentDateTime();
        tellChanged(message.channelId, row);
    }
    m_root.notifyListeners();
}

QCoro::Task<> Messages::remove(Message message)
{
    QPointer self(this);
    const QString path = routes::message(message.channelId, message.id.text());
    // A failure throws here, before removeMessage(), so the message stays in its list.
    co_await m_root.api().deleteResource(path);
    if (!self || m_root.isDisposed())
        co_return;
    removeMessage(message.channelId, message.id);
    m_root.notifyListeners();
}

QCoro::Task<> Messages::pin(Message message, bool pinned)
{
    QPointer self(this);
    const QString path = routes::pin(message.channelId, message.id.text());
    if (pinned)
        co_await m_root.api().put(path);
    else
        co_await m_root.api().deleteResource(path);
    if (!self || m_root.isDisposed())
        co_return;
    const auto [list, row] = find(message.channelId, message.id);
    // A held copy that already has the wanted flag sends no change signal; the test of `list` must
    // come first, as the row means nothing without it.
    if (list && (*list)[row].pinned() != pinned) {
        list->setPinned(row, pinned);
        tellChanged(message.channelId, row);
    }
    m_root.notifyListeners();
}

QCoro::Task<QList<Message>> Messages::pins(QString channelId)
{
    const QString path = routes::pins(channelId);
    const JsonValue answer = co_await m_root.api().get(path);
    // Checks the answer's shape before it is read as messages. The result goes to the caller alone
    // and is not merged into the channel's list.
    model::requireList(answer);
    co_return model::list<Message>(answer);
}

QCoro::Task<> Messages::react(Message message, QString emoji)
{
    QPointer self(this);
    const Reaction *reaction = reactionOf(message, emoji);
    const QString path = routes::reactions(message.channelId, message.id.text(), emoji);
    // The caller's copy decides the direction: with `me` set the reaction is taken back, otherwise
    // it is added. `reaction` points into `message`, which the coroutine holds by value.
    if (reaction && reaction->me) {
        co_await m_root.api().deleteResource(path);
        co_return;
    }
    co_await m_root.api().put(path);
    if (!self || m_root.isDisposed())
        co_return;
    // Reached only when a reaction was added; taking one back returns earlier and does not count
    // as a use of the emoji.
    m_root.preferences().reacted(m_root.account().me().id, emoji);
}

QCoro::Task<> Messages::unreact(Message message, QString emoji, QString accountId)
{
    const QString path = routes::reaction(message.channelId, message.id.text(), emoji, accountId);
    co_await m_root.api().deleteResource(path);
}

QCoro::Task<QList<Member>> Messages::reactionPeople(Message message, QString emoji)
{
    const QString key = message.id.text() + QStringLiteral("|") + emoji;
    const Reaction *reaction = reactionOf(message, emoji);
    // A reaction missing from the caller's copy counts as 0, so it can still be compared with the
    // count of a stored ask.
    const std::int64_t count = reaction ? reaction->count : 0;

    auto cached = m_reactionPeople.constFind(key);
    // A stored ask serves again while the count is the same, even if its answer is still on its
    // way. Held with count 3 and asked with 3, it is shared; asked with 4, it is replaced by a new
    // request.
    if (cached == m_reactionPeople.cend() || cached->count != count) {
        QPromise<QList<Member>> promise;
        promise.start();
        const quint64 ask = ++m_reactionAsks;
        // Stored before the request starts, so that a second caller joins this future instead of
        // asking again.
        cached = m_reactionPeople.insert(key, {count, promise.future(), ask});
        // The lambda refers to locals of this coroutine, so it has to run before the await below.
        // fetchPeople() takes the path and the promise by value and no longer depends on them.
        m_root.tasks().start(
            [&] {
                return fetchPeople(m_root.api(),
                                   routes::reactions(message.channelId, message.id.text(), emoji),
                                   std::move(promise));
            },
            QStringLiteral("workspace: reaction people"));
    }
    // A copy, because the hash may change during the wait and leave the iterator invalid.
    const ReactionPeople entry = *cached;

    QPointer self(this);
    try {
        QList<Member> people = co_await entry.people;
        co_return people;
    } catch (...) {
        // The next ask goes to the server again, unless a newer ask replaced this one.
        if (self) {
            const auto held = m_reactionPeople.constFind(key);
            // Say ask 7 fails after a changed count has put ask 8 under the same key: the numbers
            // differ and the newer entry stays. With several waiters on one failed ask, the first
            // erases it and the others find nothing of theirs.
            if (held != m_reactionPeople.cend() && held->ask == entry.ask)
                m_reactionPeople.erase(held);
        }
        throw;
    }
}

QCoro::Task<QList<Message>> Messages::search(QString query, SearchScope scope)
{
    Api::Query parameters{{QStringLiteral("q"), query}};
    // The pairs refer to the members of `scope`, a parameter that lives as long as the coroutine.
    // With only a channel given, the request carries `q` and `channel_id`.
    const std::pair<const char *, const std::optional<QString> &> limits[] = {
        {"guild_id", scope.guildId},
        {"channel_id", scope.channelId},
        {"author_id", scope.authorId},
        {"before", scope.before},
    };
    for (const auto &[name, value] : limits) {
        if (value)
            parameters.append({QString::fromLatin1(name), *value});
    }
    const JsonValue answer = co_await m_root.api().get(routes::search(), parameters);
    model::requireList(answer);
    co_return model::list<Message>(answer);
}

QCoro::Task<> Messages::forward(Message message, QStringList channelIds, QString comment)
{
    QPointer self(this);
    OrderedJsonObject body;
    body.insert(QStringLiteral("channel_ids"), QJsonArray::fromStringList(channelIds));
    const QString trimmed = comment.trimmed();
    // A comment of spaces alone adds no `content`; " hi " is sent as "hi".
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("content"), trimmed);
    const JsonBody request(body);
    const QString path = routes::forward(message.channelId, message.id.text());
    const JsonValue answer = co_await m_root.api().post(path, request);
    if (!self || m_root.isDisposed())
        co_return;
    model::requireList(answer);
    const QList<Message> copies = model::list<Message>(answer);
    // One request covers all the targets, and each returned copy takes the same path as any new
    // message, counters and alerts included. Listeners are notified once, after the last.
    for (const Message &copy : copies)
        created(copy);
    m_root.notifyListeners();
}

QCoro::Task<> Messages::sendTo(QString accountId, QString text)
{
    QPointer self(this);
    // The conversation comes first, because its channel id is needed to address the message.
    const QJsonObject recipients{{QStringLiteral("recipient_ids"), QJsonArray{accountId}}};
    const JsonBody opening(recipients);
    const JsonValue answer = co_await m_root.api().post(routes::privateChannels(), opening);
    if (!self || m_root.isDisposed())
        co_return;
    Conversation conversation = Conversation::fromJson(answer, m_root.account().me().id);
    // Copied before the conversation is moved away on the next line.
    const QString channelId = conversation.channel.id;
    m_root.conversations().take(std::move(conversation));
    OrderedJsonObject body;
    body.insert(QStringLiteral("content"), text);
    body.insert(QStringLiteral("nonce"), nonce());
    const JsonBody request(body);
    const QString path = routes::messages(channelId);
    // The answer is dropped and nothing of the store is used after this wait, so no check of
    // `self` follows.
    co_await m_root.api().post(path, request);
}

} // namespace tarvolin
