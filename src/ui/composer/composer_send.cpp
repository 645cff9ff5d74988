// Sending from the composer: new messages, edits, stickers and GIFs, and what a refusal puts
// back.
#include "ui/composer/composer_model.h"

#include "api/api_error.h"
#include "design_system/graphemes.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/explain.h"

namespace tarvolin {

// Takes a snapshot of the message, clears the field at once and hands the snapshot to deliver(),
// which puts it back if sending fails. The user can therefore go on writing while the send is
// under way.
void ComposerModel::submit()
{
    if (!m_store)
        return;
    const std::optional<Channel> channel = m_store->place().channel();
    // Plates become tokens first, then names and emoji get their wire forms. `written` is kept
    // beside `wire` because it is the readable text that returns to the field after a failure.
    const QString written = m_text.wire(m_value.text.trimmed());
    const MentionPlace place = mentionPlace();
    const QString wire = emojiToWire(toWire(written, peopleHere(place), channelsHere(place), rolesHere(place)),
                                     expressionsHere());
    const std::optional<Message> editing = m_editing;
    const std::optional<Message> replyTo = m_replyTo;
    // An edit sends no files; those queued stay with the unsent message.
    const QList<Upload> files = editing ? QList<Upload>() : m_uploads;
    if (!channel || (written.isEmpty() && files.isEmpty()))
        return;
    // The field's limit holds for typing; a draft or a restored text must not slip past it.
    if (graphemeCount(m_value.text) > kMaxLength) {
        m_error = L10n::of().theMessageIsLongerThan();
        Q_EMIT changed();
        return;
    }
    if (editing) {
        // The message set aside for the edit comes back, so the field is not necessarily empty
        // after saving.
        endEdit();
    } else {
        m_value = EditingValue{};
        m_replyTo.reset();
        m_uploads.clear();
    }
    m_error.reset();
    clearLists();
    // Filed only after the state has changed; earlier it would store the text being sent as the
    // draft again.
    keepDraft();
    Q_EMIT valueReplaced();
    Q_EMIT changed();
    // The next message may announce typing with its first character instead of waiting out the
    // interval.
    m_lastTyping.reset();
    // The lambda refers to locals of submit(), so it has to be called before submit() returns.
    // deliver() takes its arguments by value and keeps its own copies while it is suspended.
    m_store->tasks().start(
        [&] { return deliver(*channel, written, wire, editing, replyTo, files); },
        QStringLiteral("composer: send"));
}

QCoro::Task<> ComposerModel::deliver(Channel channel, QString written, QString wire,
                                     std::optional<Message> editing, std::optional<Message> replyTo,
                                     QList<Upload> files)
{
    // The model or the workspace may be destroyed while the request runs. Both are held by guarded
    // pointers and checked again before use after the wait.
    QPointer self(this);
    QPointer<Workspace> store = m_store;
    std::exception_ptr failure;
    try {
        if (editing) {
            // An edit that changed nothing makes no request and ends like a successful one.
            if (wire != editing->content)
                co_await store->messages().edit(*editing, wire);
        } else {
            const std::optional<QString> replyId = replyTo ? std::optional(replyTo->id.text()) : std::nullopt;
            co_await store->messages().send(channel.id, wire, files, replyId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Success needs no further step, because submit() has already cleared the field.
    if (!failure || !store || store->isDisposed())
        co_return;
    if (!self || self->m_channelId != channel.id) {
        // The user has left the channel: what was written waits there as its draft, unless a
        // newer draft is there already. A gone pane loses nothing either.
        const bool kept = !store->messages().drafts().contains(channel.id);
        if (kept) {
            store->messages().keepDraft(channel.id, Draft{.text = written,
                                                          .replyTo = replyTo ? std::optional(replyTo->id.text())
                                                                             : std::nullopt});
        }
        if (self && editing) {
            const L10n &l10n = L10n::of();
            Q_EMIT self->note(kept ? l10n.theEditWasNotSavedIts()
                                 : l10n.theEditWasNotSaved());
        }
        co_return;
    }
    m_error = sentenceFor(failure, channel);
    if (editing) {
        // The failed edit opens again as in startEdit(): the present text and reply are set aside
        // first. If another edit is open by now, the message set aside for it remains the one to
        // return to.
        if (!m_editing) {
            m_beforeEdit = m_value;
            m_replyBeforeEdit = m_replyTo;
        }
        m_editing = editing;
        m_replyTo.reset();
        m_value = EditingValue{.text = written};
    } else {
        // Text, files and reply are checked one by one, and each returns only where its place is
        // empty, so what the user began meanwhile is not overwritten.
        if (m_value.text.isEmpty())
            m_value = EditingValue{.text = written};
        if (m_uploads.isEmpty())
            m_uploads = files;
        if (!m_replyTo)
            m_replyTo = replyTo;
    }
    keepDraft();
    Q_EMIT valueReplaced();
    Q_EMIT changed();
}

// Rethrowing is how the stored exception gets its type back. Only a too-early send in a slow
// channel has its own sentence: without a retry time and with slowSeconds at 30, it names 30
// seconds. Everything else falls through to explain().
QString ComposerModel::sentenceFor(std::exception_ptr failure, const Channel &channel) const
{
    const L10n &l10n = L10n::of();
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        if (error.code() == ErrorCode::TooSoon && channel.slowSeconds > 0) {
            const qint64 seconds = error.retryAfter().value_or(channel.slowSeconds);
            return l10n.slowModeNextMessageIn(QString::number(seconds));
        }
    } catch (...) {
    }
    return explain(l10n, failure);
}

// A sticker goes out on its own: the text and queued files stay in the field and only the reply
// target is used up. Nothing is sent during an edit.
void ComposerModel::sendSticker(const ServerSticker &sticker)
{
    const std::optional<Channel> channel = m_store ? m_store->place().channel() : std::nullopt;
    if (!channel || m_editing)
        return;
    const std::optional<Message> replyTo = m_replyTo;
    m_replyTo.reset();
    Q_EMIT changed();
    m_store->tasks().start(
        [&] { return deliverAlone(channel->id, QString(), replyTo, sticker, {}); },
        QStringLiteral("composer: sticker"));
}

// The address is sent as the message text. Passing no sticker is what marks the message as a GIF
// in deliverAlone().
void ComposerModel::sendGif(const QString &address, const QString &search)
{
    const std::optional<Channel> channel = m_store ? m_store->place().channel() : std::nullopt;
    if (!channel || m_editing)
        return;
    const std::optional<Message> replyTo = m_replyTo;
    m_replyTo.reset();
    Q_EMIT changed();
    m_store->tasks().start(
        [&] { return deliverAlone(channel->id, address, replyTo, std::nullopt, search); },
        QStringLiteral("composer: gif"));
}

QCoro::Task<> ComposerModel::deliverAlone(QString channelId, QString text,
                                          std::optional<Message> replyTo,
                                          std::optional<ServerSticker> sticker, QString search)
{
    QPointer self(this);
    const bool gif = !sticker;
    std::exception_ptr failure;
    try {
        const std::optional<QString> replyId = replyTo ? std::optional(replyTo->id.text()) : std::nullopt;
        const QList<Upload> noFiles;
        co_await m_store->messages().send(channelId, text, noFiles, replyId, sticker);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // This comes before the channel check, so the share is reported even when the user has
        // moved on to another channel.
        if (gif)
            Q_EMIT gifShared(text, search);
        co_return;
    }
    // A failure never shows in another channel than the one it was sent to.
    if (m_channelId != channelId)
        co_return;
    m_error = explain(L10n::of(), failure);
    // The target the sticker or GIF answered comes back where nothing replaced it.
    if (!m_replyTo && !m_editing) {
        m_replyTo = replyTo;
        keepDraft();
    }
    Q_EMIT changed();
}

} // namespace tarvolin
