// Composer: the writing area at the bottom of the chat pane: the status line (an error or who is
// typing), the mention list, and the writing box with the reply or edit bar, the queued files,
// the times found in the text and the input row. It follows the store's open channel itself.
#pragma once

#include "api/models/message.h"
#include "api/task_scope.h"
#include "ui/composer/composer_model.h"
#include "ui/expressions/expression_picker.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace tarvolin {

class ComposerField;
class EmojiSuggest;
class ExpressionActions;
class IconAction;
class TimesPreview;
class Workspace;

class Composer : public QWidget
{
    Q_OBJECT

public:
    Composer(Workspace &store, std::optional<QString> channelId, QWidget *parent = nullptr,
             ComposerModel::Clock clock = {});
    ~Composer() override;

    ComposerModel &model() { return *m_model; }
    ComposerField *field() const { return m_field; }

    // The entries the chat pane and the message actions call.
    void startReply(const Message &message) { m_model->startReply(message); }
    void startEdit(const Message &message) { m_model->startEdit(message); }
    void quote(const Message &message, const QString &selected) { m_model->quote(message, selected); }
    void insertText(const QString &text) { m_model->insertText(text); }
    // A printable key pressed elsewhere in the pane starts writing; true when it was taken.
    bool typeAnywhere(const QKeyEvent &event);
    // Files dropped on the pane or picked.
    void addFiles(const QStringList &paths, std::optional<QString> place = std::nullopt);
    // The file picker, then the chosen files.
    void pick();
    // Ctrl/Meta+V: a clipboard picture as a file, else the clipboard's text.
    void paste();
    void insertTime();

    // The pickers made elsewhere: the emoji button and "Set a game time" show only while
    // `expressions` offers theirs; none offers nothing.
    void setExpressions(ExpressionActions *expressions);
    // What the expression picker opened at the emoji button does here: an emoji goes in at the
    // caret; a sticker or a GIF is sent, but not while a message is being edited.
    PickerCalls pickerCalls();

    // The chat pane's message-request bar, shown under the status line; null for none.
    void setRequestBar(QWidget *bar);

    // What the status line shows now.
    QString statusText() const;
    bool sendEnabled() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class WritingBox;
    class BarRow;
    class ChipRow;

    void build();
    void refresh();
    void refreshSend();
    void placeSendButtons();
    int buttonHeight() const;
    void refreshTimes();
    // The labels of the buttons and the add menu, in the language in force.
    void retranslate();
    void follow();
    QCoro::Task<> pickFiles();
    QCoro::Task<> askTime();
    QCoro::Task<> askFilesLeft(QString channelId, QList<Upload> files);
    std::optional<Channel> channel() const;

    QPointer<Workspace> m_store;
    ComposerModel *m_model;
    QLabel *m_status = nullptr;
    QVBoxLayout *m_requestSlot = nullptr;
    QPointer<QWidget> m_requestBar;
    QVBoxLayout *m_pickerSlot = nullptr;
    QWidget *m_picker = nullptr;
    EmojiSuggest *m_emojiList = nullptr;
    QStringList m_pickerKey;
    QList<const void *> m_chipsKey;
    WritingBox *m_box = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_barIcon = nullptr;
    QLabel *m_barText = nullptr;
    ChipRow *m_chips = nullptr;
    TimesPreview *m_times = nullptr;
    IconAction *m_cancelBar = nullptr;
    IconAction *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    QAction *m_attachFile = nullptr;
    QAction *m_addTime = nullptr;
    ExpressionActions *m_expressions = nullptr;
    ComposerField *m_field = nullptr;
    IconAction *m_emoji = nullptr;
    IconAction *m_send = nullptr;
    IconAction *m_sendSave = nullptr;
    QHBoxLayout *m_inputRow = nullptr;
    QColor m_accent;
    QLabel *m_closed = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
