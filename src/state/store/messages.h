// The loaded messages of each channel and everything that changes them: history pages, sending
// with its delivery and retry, the merge of every new message, message actions, reactions,
// typing notices and the composer's drafts. Lists follow the row signals; each names the
// channel and the rows, in the list as it is after the change.
#pragma once

#include "api/models/message.h"
#include "api/models/expressions.h"
#include "api/models/member.h"
#include "state/store/draft.h"
#include "state/store/message_list.h"
#include "state/ordered_hash.h"
#include "state/store/upload.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <cstdint>
#include <optional>
#include <utility>

namespace tarvolin {

class JsonValue;
class Workspace;

class Messages : public QObject
{
    Q_OBJECT

public:
    // Where a search looks; each limit applies only when given.
    struct SearchScope
    {
        std::optional<QString> authorId;
        std::optional<QString> before;
        std::optional<QString> channelId;
        std::optional<QString> guildId;
    };

    explicit Messages(Workspace &root);

    // The loaded messages of a channel, oldest first; empty when none are loaded.
    const MessageList &messagesIn(const QString &channelId) const;
    // Whether the channel has a list: its history was asked for or a message was sent there.
    bool hasList(const QString &channelId) const { return m_lists.contains(channelId); }
    QStringList listedChannels() const { return m_lists.keys(); }
    // The row of a message in its channel's list; -1 when absent.
    qsizetype rowOf(const QString &channelId, const QString &messageId) const;
    // Whether older messages may remain on the server; true until a page says otherwise.
    bool hasMore(const QString &channelId) const { return m_hasMore.value(channelId, true); }
    // Whether the message calls the account: by name, by one of its roles or everyone.
    bool callsMe(const Message &message) const;

    // History and read marks.
    // Whether the newest page marks its channel read: a preview loads it without telling anyone.
    enum class ReadMark { Mark, Keep };
    // Loads the newest page of a channel, keeping the copies still under delivery after it and
    // the messages that arrived meanwhile; `older` loads the page before the oldest one held.
    [[nodiscard]] QCoro::Task<> loadHistory(QString channelId, bool older = false, ReadMark read = ReadMark::Mark);
    // Starts loading a channel's history unless it has a list or its newest page is on its way,
    // ignoring failures.
    void loadHistoryOnce(const QString &channelId);
    // Marks the channel read here and on the server; does not notify.
    void markRead(const QString &channelId);

    // Shows a pending copy at once, uploads the files, posts the message and puts the server's
    // copy in its place. Fails with the ApiError when the message is refused (copy removed);
    // other failures keep the copy as failed for retry().
    [[nodiscard]] QCoro::Task<> send(QString channelId, QString text, QList<Upload> files = {},
                                     std::optional<QString> replyTo = std::nullopt,
                                     std::optional<ServerSticker> sticker = std::nullopt);
    // Delivers a failed copy again under its nonce; files already uploaded are not sent again.
    [[nodiscard]] QCoro::Task<> retry(Message message);
    // Tells the others in the channel that the user is typing.
    void typing(const QString &channelId);
    // Account ids typing in the channel now, in the order they started.
    QStringList typingIn(const QString &channelId) const;

    // Oldest change first; an empty draft is never held.
    const OrderedHash<Draft> &drafts() const { return m_drafts; }
    // Records the composer state of a channel; an empty draft removes it. Stored after a pause.
    void keepDraft(const QString &channelId, Draft draft);
    // Whether a sidebar marks the place: never the open channel, never a channel that is gone.
    bool hasDraft(const QString &channelId) const;

    // Each changes the store only after the server has agreed; failures reach the caller.
    [[nodiscard]] QCoro::Task<> edit(Message message, QString text);
    [[nodiscard]] QCoro::Task<> remove(Message message);
    // Sets the flag on the store's copy, which the chat shows; a caller with a copy of its own
    // (the pin list) sets it there.
    [[nodiscard]] QCoro::Task<> pin(Message message, bool pinned);
    [[nodiscard]] QCoro::Task<QList<Message>> pins(QString channelId);
    // Adds the reaction, or takes it back when the account has reacted so; the message changes
    // when the gateway reports it.
    [[nodiscard]] QCoro::Task<> react(Message message, QString emoji);
    [[nodiscard]] QCoro::Task<> unreact(Message message, QString emoji, QString accountId);
    // Who reacted so; asked again only when the reaction's count has changed.
    [[nodiscard]] QCoro::Task<QList<Member>> reactionPeople(Message message, QString emoji);
    [[nodiscard]] QCoro::Task<QList<Message>> search(QString query, SearchScope scope = {});
    // Forwards to each target; `comment` goes along when it is not blank.
    [[nodiscard]] QCoro::Task<> forward(Message message, QStringList channelIds, QString comment);
    // Sends a text to a person's direct conversation, made when needed; no pending copy.
    [[nodiscard]] QCoro::Task<> sendTo(QString accountId, QString text);

    // Events, READY and disposal.
    void onMessageCreate(const JsonValue &d);
    void onMessageUpdate(const JsonValue &d);
    void onMessageDelete(const JsonValue &d);
    void onMessagePin(const JsonValue &d);
    void onReactionAdd(const JsonValue &d) { onReaction(d, true); }
    void onReactionRemove(const JsonValue &d) { onReaction(d, false); }
    void onTypingStart(const JsonValue &d);
    void onRead(const JsonValue &d);
    // Empties every list but for the user's own pending and failed copies, as READY does.
    void clear();
    // Forgets the channel's list.
    void forget(const QString &channelId);
    // Stores the drafts still waiting and stops the timers.
    void dispose();

Q_SIGNALS:
    // Rows first .. first + count - 1 of the channel's list are new.
    void inserted(const QString &channelId, qsizetype first, qsizetype count);
    void changed(const QString &channelId, qsizetype row);
    void removed(const QString &channelId, qsizetype row);
    // The channel's list was made again or dropped: read it whole.
    void reset(const QString &channelId);
    // A new message worth an alert.
    void alerts(const Message &message);
    // Who types in the channel changed: someone started, stopped with a message, or timed out.
    void typingChanged(const QString &channelId);
    // The channel's unread or mention count may have changed.
    void countsChanged(const QString &channelId);
    // The reactions of one held message changed (its row also reports changed()).
    void reactionsChanged(const QString &channelId, const QString &messageId);

private:
    struct ReactionPeople
    {
        std::int64_t count = 0;   // of the reaction when asked
        QFuture<QList<Member>> people;
        quint64 ask = 0;          // tells a later ask from this one
    };

    // The user's own copies under delivery or failed, which the server does not know by their ids.
    static bool isOwnCopy(const HeldMessage &message);
    void onReaction(const JsonValue &d, bool add);
    [[nodiscard]] QCoro::Task<> deliver(Message message);
    static QString nonce();
    // What every new message does: the merge, the channel's counters, typing and alerts.
    void created(Message message);
    // Puts a new message into its channel's list: in the place of its own pending or failed copy,
    // else at the end unless the list holds it.
    void merge(const Message &message);
    // Only the account's own messages need their nonce once stored: the chat keys a sent
    // message by it, and a history page matches its copies by it.
    bool keepsNonce(const Message &message) const;
    void dropForeignNonce(Message &message) const;
    // The same, with the channel's server known.
    bool callsMe(const Message &message, const std::optional<QString> &guildId) const;
    // The list holding the message and its row; none when absent.
    std::pair<MessageList *, qsizetype> find(const QString &channelId, const MessageId &messageId);
    // The channel's list, made empty when it has none.
    MessageList &listOf(const QString &channelId);
    void removeMessage(const QString &channelId, const MessageId &messageId);
    void storeDrafts();
    void loadDrafts();

    // The row signals, silent once the store is disposed.
    void tellInserted(const QString &channelId, qsizetype first, qsizetype count);
    void tellChanged(const QString &channelId, qsizetype row);
    void tellRemoved(const QString &channelId, qsizetype row);
    void tellReset(const QString &channelId);

    Workspace &m_root;
    QHash<QString, MessageList> m_lists;
    QHash<QString, bool> m_hasMore;
    QSet<QString> m_newestAsked;   // channels whose newest page is on its way
    // Tells every channel with typers that some may have timed out.
    void typingExpired();

    // Per channel, each typing account with the end of its notice, in the order they started.
    mutable QHash<QString, QList<std::pair<QString, QDeadlineTimer>>> m_typingUntil;
    QTimer m_typingTimer;
    QHash<QString, QList<Upload>> m_uploads;   // nonce -> the files of a message not yet delivered
    OrderedHash<Draft> m_drafts;
    QTimer m_draftTimer;
    QHash<QString, ReactionPeople> m_reactionPeople;   // message id + "|" + emoji
    quint64 m_reactionAsks = 0;
};

} // namespace tarvolin
