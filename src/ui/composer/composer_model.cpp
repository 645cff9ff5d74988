/*
 * Turns the user's keys, edits, picks and pastes into changes of one text value, its reply or edit
 * target and its queued files. Typed input goes through edited() or typeIn() to changedText(),
 * which rebuilds the suggestion lists and sends typing notices; text the model sets itself goes
 * out through valueReplaced. keepDraft() files the unsent message with the store as it changes, so
 * setChannel() can drop the state and load another channel's draft. An edit borrows the field:
 * startEdit() sets the unsent message aside and endEdit() puts it back.
 */
#include "ui/composer/composer_model.h"

#include "design_system/graphemes.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/composer/attachments.h"

namespace tarvolin {

namespace {

QString tooBigSentence(const L10n &l10n, const QString &name)
{
    return l10n.isOver25MB(name);
}

QString tooManySentence(const L10n &l10n)
{
    return l10n.atMost10FilesIn();
}

} // namespace

// An empty clock falls back to the local time of the system. setChannel() runs last because it
// needs m_store to load the starting channel's draft; the signals it emits here reach nobody, as
// nothing can be connected yet.
ComposerModel::ComposerModel(Workspace &store, std::optional<QString> channelId, Clock clock,
                             QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    setChannel(channelId);
}

bool ComposerModel::canSend() const
{
    return !m_value.text.trimmed().isEmpty() || !m_uploads.isEmpty();
}

// A conversation is looked at first, and a server only when there is none. Without a store or an
// open place the result is a default MentionPlace.
MentionPlace ComposerModel::mentionPlace() const
{
    MentionPlace place;
    if (!m_store)
        return place;
    const Place &where = m_store->place();
    if (const Conversation *conversation = where.conversation()) {
        place.kind = MentionPlace::Kind::Conversation;
        place.members = conversation->members;
    } else if (const GuildView *guild = where.guild()) {
        place.kind = MentionPlace::Kind::Server;
        // The member list can be null; the members then stay empty while roles and channels are
        // still filled in.
        if (const QList<Member> *members = m_store->servers().membersOf(guild->guild.id))
            place.members = *members;
        place.roles = guild->roles;
        place.channels = guild->channels;
        place.canMentionAll = guild->can(Permission::MentionAll);
    }
    return place;
}

Expressions ComposerModel::expressionsHere() const
{
    if (!m_store)
        return {};
    const Place &where = m_store->place();
    const GuildView *guild = where.conversation() ? nullptr : where.guild();
    return guild ? m_store->servers().expressionsOf(guild->guild.id) : Expressions{};
}

// The draft also holds the selection, so it is filed on a caret move too. Lists and typing notices
// follow real typing only.
void ComposerModel::edited(EditingValue value, bool typed)
{
    m_value = std::move(value);
    keepDraft();
    if (typed)
        changedText();
}

void ComposerModel::typeIn(const QString &text)
{
    replaceValue(replaceSelection(m_value, text));
    changedText();
}

// Rebuilds both suggestion lists from the text before the caret, then handles the typing notice
// and the error line. changed() is emitted once at the end, and only if something shown may
// differ.
void ComposerModel::changedText()
{
    const L10n &l10n = L10n::of();
    const MentionPlace place = mentionPlace();
    QList<MentionChoice> mentions;
    if (const auto query = mentionQuery(m_value))
        mentions = mentionChoices(place, *query, l10n.everyoneOnTheServer(),
                                  l10n.everyoneOnline());
    else if (const auto channel = channelQuery(m_value))
        mentions = channelChoices(place, *channel);
    QList<EmojiChoice> emoji;
    QString emojiQuery;
    // Emoji are looked up only when no mention or channel matched, so at most one of the two lists
    // has rows. key() and moveChoice() rely on this to know which list is shown.
    if (mentions.isEmpty()) {
        if (const auto query = tarvolin::emojiQuery(m_value)) {
            emojiQuery = *query;
            emoji = tarvolin::emojiChoices(expressionsHere(), emojiQuery);
        }
    }
    bool rebuild = false;
    // The old lists count as well as the new ones: a list that has just become empty must still be
    // repainted to disappear. Each rebuild puts the highlight back on the first row.
    if (!mentions.isEmpty() || !m_mentions.isEmpty() || !emoji.isEmpty() || !m_emoji.isEmpty()) {
        m_mentions = std::move(mentions);
        m_emoji = std::move(emoji);
        m_emojiQuery = emojiQuery;
        m_choice = 0;
        rebuild = true;
    }
    const std::optional<Channel> channel = m_store ? m_store->place().channel() : std::nullopt;
    if (channel && !m_editing) {
        const QDateTime now = m_clock();
        // With the limit of 6000 ms, a notice at 0 s silences keystrokes up to and including 6.000
        // s; one at 6.001 s sends the next. Without an earlier notice it goes out at once.
        if (!m_lastTyping || m_lastTyping->msecsTo(now) > kTypingEveryMs) {
            m_lastTyping = now;
            m_store->messages().typing(channel->id);
        }
        if (m_error) {
            m_error.reset();
            rebuild = true;
        }
    }
    if (rebuild)
        Q_EMIT changed();
}

void ComposerModel::keepDraft()
{
    if (!m_channelId || !m_store)
        return;
    // During an edit the field holds the edited message, so the text and reply set aside by
    // startEdit() are filed instead. Filing m_value here would overwrite the unsent message with
    // the text of an old one.
    const EditingValue content = m_editing ? m_beforeEdit.value_or(EditingValue{}) : m_value;
    const std::optional<Message> &reply = m_editing ? m_replyBeforeEdit : m_replyTo;
    Draft draft{.text = content.text,
                .selectionStart = content.selectionStart,
                .selectionEnd = content.selectionEnd,
                .replyTo = reply ? std::optional(reply->id.text()) : std::nullopt};
    m_store->messages().keepDraft(*m_channelId, std::move(draft));
}

// The suggestion lists are left alone and changed() is not emitted; callers do either where they
// need it.
void ComposerModel::replaceValue(EditingValue value)
{
    m_value = std::move(value);
    keepDraft();
    Q_EMIT valueReplaced();
}

// The order of the cases is the rule: an open list takes the arrows, Enter, Tab and Escape before
// they can send, cancel or start an edit. So Escape first closes the list, and only a second press
// drops the reply or the edit. A false result leaves the key to the text field.
bool ComposerModel::key(int key, Qt::KeyboardModifiers modifiers)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!m_mentions.isEmpty() || !m_emoji.isEmpty()) {
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            moveChoice(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (enter || key == Qt::Key_Tab) {
            // value() returns a copy. The pick functions empty the lists before they read the
            // choice, so a reference into the list would dangle.
            if (!m_mentions.isEmpty())
                pickMention(m_mentions.value(m_choice, m_mentions.first()));
            else
                pickEmoji(m_emoji.value(m_choice, m_emoji.first()));
            return true;
        }
        if (key == Qt::Key_Escape) {
            clearLists();
            Q_EMIT changed();
            return true;
        }
    }
    if (enter && !(modifiers & Qt::ShiftModifier)) {
        submit();
        return true;
    }
    // During an edit, or with Shift held, the shortcut is not taken and the field gets the key.
    if (key == Qt::Key_V && !m_editing && (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        && !(modifiers & Qt::ShiftModifier)) {
        Q_EMIT pasteRequested();
        return true;
    }
    if (key == Qt::Key_Escape && (m_replyTo || m_editing)) {
        cancel();
        return true;
    }
    // Up in an empty field opens the user's own last message for editing. The search runs from the
    // end of the channel's held messages and skips those still pending or failed, forwards and
    // stickers. If none is left, the key is not taken.
    if (key == Qt::Key_Up && m_value.text.isEmpty()) {
        const std::optional<Message> last = [this]() -> std::optional<Message> {
            const std::optional<Channel> channel = m_store ? m_store->place().channel() : std::nullopt;
            if (!channel)
                return std::nullopt;
            const QString me = m_store->account().me().id;
            const MessageList &messages = m_store->messages().messagesIn(channel->id);
            // The index is signed, so an empty list starts at -1 and the loop does not run.
            for (qsizetype row = messages.size() - 1; row >= 0; --row) {
                const HeldMessage m = messages[row];
                if (m.authorId() == me && !m.pending() && !m.failed() && !m.extras().forward && !m.extras().sticker)
                    return m.message();
            }
            return std::nullopt;
        }();
        if (!last)
            return false;
        startEdit(*last);
        return true;
    }
    return false;
}

// m_choice may keep a stale row here, as changedText() resets it whenever it fills a list. Callers
// emit changed() themselves.
void ComposerModel::clearLists()
{
    m_mentions.clear();
    m_emoji.clear();
    m_emojiQuery.clear();
}

void ComposerModel::moveChoice(int step)
{
    const int count = int(m_mentions.isEmpty() ? m_emoji.size() : m_mentions.size());
    // The remainder of a negative number is negative in C++, hence the added count. With 5 rows,
    // up from row 0 gives (-1 + 5) % 5 = 4, and down from row 4 gives 0. A list must be open,
    // since a count of 0 would divide by zero.
    m_choice = ((m_choice + step) % count + count) % count;
    Q_EMIT changed();
}

void ComposerModel::startEdit(const Message &message)
{
    // Only the first edit sets the unsent message aside. When the user goes from one edit straight
    // to another, m_value holds the first edit's text, which must not replace what was saved.
    if (!m_editing) {
        m_beforeEdit = m_value;
        m_replyBeforeEdit = m_replyTo;
    }
    m_editing = message;
    m_replyTo.reset();
    const Workspace &store = *m_store;
    // Lookups from ids back to the names the user sees; an unknown id gives none. Roles and
    // channels are searched in the open server only, so outside a server they give none.
    ReferenceNames names{
        .username = [&store](const QString &accountId) -> std::optional<QString> {
            const std::optional<Member> person = store.people().person(accountId);
            return person ? std::optional(person->username) : std::nullopt;
        },
        .roleName = [&store](const QString &roleId) -> std::optional<QString> {
            if (const GuildView *guild = store.place().guild())
                for (const Role &role : guild->roles)
                    if (role.id == roleId)
                        return role.name;
            return std::nullopt;
        },
        .channelName = [&store](const QString &channelId) -> std::optional<QString> {
            if (const GuildView *guild = store.place().guild())
                for (const Channel &channel : guild->channels)
                    if (channel.id == channelId)
                        return channel.name;
            return std::nullopt;
        },
    };
    m_value = EditingValue{.text = emojiFromWire(fromWire(message.content, names))};
    Q_EMIT valueReplaced();
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

// Restores the text and reply saved by startEdit(). It neither files the draft nor emits a signal,
// so each caller does both afterwards.
void ComposerModel::endEdit()
{
    if (!m_editing)
        return;
    m_replyTo = m_replyBeforeEdit;
    m_editing.reset();
    m_value = m_beforeEdit.value_or(EditingValue{});
    m_beforeEdit.reset();
    m_replyBeforeEdit.reset();
}

void ComposerModel::startReply(const Message &message)
{
    const bool wasEditing = m_editing.has_value();
    // The edit must end before the new target is set, because endEdit() writes the old reply back
    // into m_replyTo.
    endEdit();
    m_replyTo = message;
    keepDraft();
    if (wasEditing)
        Q_EMIT valueReplaced();
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

// Cancelling an edit brings back the unsent message with its reply. Cancelling a reply drops only
// the target and leaves the text.
void ComposerModel::cancel()
{
    if (m_editing) {
        endEdit();
        keepDraft();
        Q_EMIT valueReplaced();
    } else {
        m_replyTo.reset();
        keepDraft();
    }
    Q_EMIT changed();
}

// Each selected line gets its own mark: "a" and "b" on two lines become "> a" and "> b", followed
// by a line break for the answer. startReply() runs first, so during an edit the quote lands in
// the restored message and not in the edited one.
void ComposerModel::quote(const Message &message, const QString &selected)
{
    startReply(message);
    QStringList lines = selected.split(u'\n');
    for (QString &line : lines)
        line.prepend(QStringLiteral("> "));
    insertText(lines.join(u'\n') + u'\n');
}

void ComposerModel::insertText(const QString &text)
{
    replaceValue(replaceSelection(m_value, text));
    Q_EMIT focusRequested();
}

void ComposerModel::insertTime(const std::optional<QString> &token)
{
    // Focus is asked for before the checks, so the field gets it back after a cancelled question
    // too.
    Q_EMIT focusRequested();
    if (!token)
        return;
    const std::optional<QString> plate = m_text.plate(L10n::of(), *token);
    if (!plate)
        return;
    replaceValue(insertPlate(m_value, *plate));
    changedText();
}

void ComposerModel::pickMention(const MentionChoice &choice)
{
    clearLists();
    replaceValue(insertChoice(m_value, choice.trigger, choice.insert));
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

void ComposerModel::pickEmoji(const EmojiChoice &choice)
{
    clearLists();
    replaceValue(insertEmoji(m_value, choice));
    if (m_store)
        m_store->preferences().usedEmoji(m_store->account().me().id, choice.reaction());
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

void ComposerModel::pasteText(const QString &text, const QString &place)
{
    // `place` is the channel the clipboard was read for; if the composer has moved on since, the
    // text is dropped.
    if (text.isEmpty() || m_channelId != place)
        return;
    EditingValue next = replaceSelection(m_value, text);
    // With 3990 characters, nothing selected and 25 pasted, the result would be 4015, so the first
    // 10 are taken. A restored draft may already exceed the limit; the negative room then counts
    // as 0.
    const int room = kMaxLength - graphemeCount(m_value.text);
    if (graphemeCount(next.text) > kMaxLength) {
        // Cut the pasted piece, never the text already there, at a whole character.
        next = replaceSelection(m_value, firstGraphemes(text, std::max(0, room)));
        // This path does not go through changedText(), which would clear the error just set and
        // call it typing. The lists are therefore emptied by hand.
        m_error = L10n::of().onlyTheFirst4000Characters();
        replaceValue(std::move(next));
        clearLists();
        Q_EMIT changed();
        return;
    }
    replaceValue(std::move(next));
    changedText();
}

// Uploads taken for another channel are ignored. One error line serves the whole batch: a later
// sentence replaces an earlier one, and the one about too many files wins over one about size.
void ComposerModel::addUploads(QList<Upload> uploads, const QString &place, QStringList tooBig,
                               bool more)
{
    if (m_channelId != place)
        return;
    const L10n &l10n = L10n::of();
    std::optional<QString> message;
    if (!tooBig.isEmpty())
        message = tooBigSentence(l10n, tooBig.first());
    for (qsizetype i = 0; i < uploads.size(); ++i) {
        // A full queue ends the loop and the remaining uploads are dropped. A file that is too big
        // is skipped alone and those after it are still tried.
        if (m_uploads.size() >= kMaxFiles) {
            message = tooManySentence(l10n);
            more = false;
            break;
        }
        if (uploads[i].bytes().size() > kMaxFileBytes)
            message = tooBigSentence(l10n, uploads[i].filename());
        else
            m_uploads.append(uploads[i]);
    }
    if (more)
        message = tooManySentence(l10n);
    // When everything fitted, this is none and clears an earlier error.
    m_error = message;
    Q_EMIT changed();
    Q_EMIT focusRequested();
}

void ComposerModel::removeUpload(int index)
{
    if (index < 0 || index >= m_uploads.size())
        return;
    m_uploads.removeAt(index);
    Q_EMIT changed();
}

std::optional<Message> ComposerModel::loaded(const QString &channelId, const QString &messageId) const
{
    const MessageList &messages = m_store->messages().messagesIn(channelId);
    const qsizetype row = messages.rowOf(messageId);
    if (row < 0)
        return std::nullopt;
    return messages[row].message();
}

void ComposerModel::setChannel(const std::optional<QString> &channelId)
{
    // Setting the same channel again must not reload the draft or drop queued files. None is let
    // through, so it resets the state each time.
    if (channelId == m_channelId && channelId)
        return;
    // Copied before the reset, since filesLeft needs the old channel and its files at the end.
    const std::optional<QString> left = m_channelId;
    const QList<Upload> files = m_uploads;
    m_channelId.reset();
    m_replyTo.reset();
    m_editing.reset();
    m_beforeEdit.reset();
    m_replyBeforeEdit.reset();
    m_error.reset();
    clearLists();
    m_choice = 0;
    m_uploads.clear();
    m_value = EditingValue{};
    if (channelId && m_store) {
        if (const Draft *draft = m_store->messages().drafts().find(*channelId)) {
            m_value = EditingValue{.text = draft->text,
                                   .selectionStart = draft->selectionStart,
                                   .selectionEnd = draft->selectionEnd};
            if (draft->replyTo) {
                // A reply target beyond the loaded page keeps its id; its author is unknown.
                m_replyTo = loaded(*channelId, *draft->replyTo)
                                .value_or(Message{.id = *draft->replyTo, .channelId = *channelId});
            }
        }
        if (m_stayChannel == channelId && m_stayFiles)
            m_uploads = *m_stayFiles;
    }
    // Cleared whichever channel was opened, so files meant for one return cannot turn up on a
    // later visit.
    m_stayChannel.reset();
    m_stayFiles.reset();
    m_channelId = channelId;
    Q_EMIT valueReplaced();
    Q_EMIT changed();
    // Emitted last, when the new channel is fully set. A handler may call stay() right away, and
    // the files it parks would be lost if the resets above came after it.
    if (left && !files.isEmpty())
        Q_EMIT filesLeft(*left, files);
}

void ComposerModel::stay(const QString &channelId, QList<Upload> files)
{
    // A channel the store no longer knows is not opened, and the files are not kept.
    if (!m_store || !m_store->channelById(channelId))
        return;
    // Files and channel are parked before the place opens, because setChannel() collects them when
    // the composer arrives there.
    m_stayFiles = std::move(files);
    m_stayChannel = channelId;
    m_store->place().openPlace(channelId);
}

} // namespace tarvolin
