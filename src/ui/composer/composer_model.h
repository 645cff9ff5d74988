// The composer's state and rules, without widgets: the text and its plates, the reply and edit
// targets, queued files, the error line, the mention list and its keys, typing notices, drafts
// and sending through the store. The Composer widget renders it and feeds it the user's edits.
#pragma once

#include "api/models/expressions.h"
#include "api/models/message.h"
#include "state/store/upload.h"
#include "ui/composer/mention_choices.h"
#include "ui/text/emoji_completion.h"
#include "ui/text/wire_forms.h"
#include "ui/composer/composer_text.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace tarvolin {

class Workspace;
struct Channel;

class ComposerModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kMaxLength = 4000;                 // characters of the text field
    static constexpr qint64 kTypingEveryMs = 6000;          // at most one typing notice so often

    // `channelId` is the channel the composer is set up for; `clock` gives the local time.
    ComposerModel(Workspace &store, std::optional<QString> channelId, Clock clock = {},
                  QObject *parent = nullptr);

    const std::optional<QString> &channelId() const { return m_channelId; }
    const EditingValue &value() const { return m_value; }
    ComposerText &text() { return m_text; }
    const std::optional<Message> &replyTo() const { return m_replyTo; }
    const std::optional<Message> &editing() const { return m_editing; }
    const QList<Upload> &uploads() const { return m_uploads; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<MentionChoice> &mentions() const { return m_mentions; }
    // The emoji suggested for the ":name" before the caret, while no mention list is shown.
    const QList<EmojiChoice> &emojiChoices() const { return m_emoji; }
    const QString &emojiQuery() const { return m_emojiQuery; }
    // The highlighted row of the list shown, mentions or emoji.
    int choice() const { return m_choice; }
    // The send (or save) button is enabled.
    bool canSend() const;
    // Where the user writes, for mentions and their wire forms.
    MentionPlace mentionPlace() const;
    // The open server's emoji; none in a conversation.
    Expressions expressionsHere() const;

    // The user changed the text field (text and caret); `typed` is false for a caret move alone.
    void edited(EditingValue value, bool typed = true);
    // A character typed while the field lacked the focus, in place of the selection.
    void typeIn(const QString &text);
    // A key-down in the text field; true when the composer took it.
    bool key(int key, Qt::KeyboardModifiers modifiers);

    void submit();
    void startEdit(const Message &message);
    void startReply(const Message &message);
    void cancel();
    void quote(const Message &message, const QString &selected);
    void insertText(const QString &text);
    // The answer of the game-time question: a time token, or none when cancelled.
    void insertTime(const std::optional<QString> &token);
    void pickMention(const MentionChoice &choice);
    // Puts the emoji in place of the typed query and records it as recently used.
    void pickEmoji(const EmojiChoice &choice);
    // Text from the clipboard in place of the selection, cut at the field's limit.
    void pasteText(const QString &text, const QString &place);
    // Appends what fits of `uploads`, taken for `place`, and sets the error line.
    void addUploads(QList<Upload> uploads, const QString &place, QStringList tooBig = {},
                    bool more = false);
    void removeUpload(int index);
    void sendSticker(const ServerSticker &sticker);
    void sendGif(const QString &address, const QString &search);
    // The pane now shows another channel (none between channels): drops the targets, the error,
    // the lists and the files (telling filesLeft), then loads that channel's draft.
    void setChannel(const std::optional<QString> &channelId);
    // The user chose to go back to `channelId` for its files.
    void stay(const QString &channelId, QList<Upload> files);

Q_SIGNALS:
    // Anything shown changed.
    void changed();
    // The text or the caret was set by the composer, not typed: the field takes it.
    void valueReplaced();
    void focusRequested();
    // Ctrl or Meta with V: the widget reads the clipboard.
    void pasteRequested();
    // The channel was left with queued files.
    void filesLeft(const QString &channelId, const QList<Upload> &files);
    // A one-line note for the user, shown as a toast.
    void note(const QString &text);
    // A GIF went out: the share may be reported to the GIF service.
    void gifShared(const QString &address, const QString &search);

private:
    QCoro::Task<> deliver(Channel channel, QString written, QString wire,
                          std::optional<Message> editing, std::optional<Message> replyTo,
                          QList<Upload> files);
    QCoro::Task<> deliverAlone(QString channelId, QString text, std::optional<Message> replyTo,
                               std::optional<ServerSticker> sticker, QString search);
    // What the error line says for a refused send or edit in `channel`.
    QString sentenceFor(std::exception_ptr failure, const Channel &channel) const;
    void changedText();
    void keepDraft();
    void endEdit();
    // Sets the text value, files the draft and tells the field.
    void replaceValue(EditingValue value);
    void moveChoice(int step);
    void clearLists();
    std::optional<Message> loaded(const QString &channelId, const QString &messageId) const;

    QPointer<Workspace> m_store;
    std::optional<QString> m_channelId;
    Clock m_clock;
    EditingValue m_value;
    ComposerText m_text;
    std::optional<Message> m_replyTo;
    std::optional<Message> m_editing;
    std::optional<EditingValue> m_beforeEdit;
    std::optional<Message> m_replyBeforeEdit;
    QList<Upload> m_uploads;
    std::optional<QList<Upload>> m_stayFiles;
    std::optional<QString> m_stayChannel;
    std::optional<QString> m_error;
    QList<MentionChoice> m_mentions;
    QList<EmojiChoice> m_emoji;
    QString m_emojiQuery;
    int m_choice = 0;
    std::optional<QDateTime> m_lastTyping;   // none: the year 0
};

} // namespace tarvolin
