// ChatView: the content pane of the open channel, voice room chat or conversation: the header
// with its actions, the connection banner, the call strip's place, the message list with its
// "New" bar over the chat background, the drop area for files, the message-request bar and the
// composer's place, all inside the lookup context that message text resolves names with. Other
// screens reach the pane's actions (menus, composer, pictures, search) through its signals.
#pragma once

#include "api/models/message.h"
#include "api/task_scope.h"
#include "ui/chat/message_list_view.h"
#include "ui/chat/request_bar.h"
#include "ui/menus/message_action.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace tarvolin {

struct Channel;
struct Conversation;
class ChannelActions;
class GameActions;
class EmptyState;
class MentionScopeProvider;
class MessageMenus;
class PersonActions;
class ReportActions;
class VoiceEngine;
class Workspace;

class ChatView : public QWidget
{
    Q_OBJECT

public:
    // What the shell gives the pane; the compact layout follows the preference.
    struct Inputs {
        VoiceEngine *voice = nullptr;
        std::function<void()> onBack;      // the leading back action; none hides it
        std::function<void()> onMembers;   // the member list or profile panel
        std::function<void()> onClose;     // closes a voice room's chat
        bool membersShown = false;
        // The screens of other parts that the pane's entries open; none offers nothing, and an
        // entry whose screen is not offered is not shown.
        PersonActions *people = nullptr;     // the profile card
        ReportActions *reports = nullptr;    // the play invite's report
        ChannelActions *channels = nullptr;  // invite links in message text
        GameActions *games = nullptr;        // the game cards' page
    };

    ChatView(Workspace &store, Inputs inputs, QWidget *parent = nullptr);
    ~ChatView() override;

    // The composer takes the place under the list; the pane keeps it.
    void setComposer(QWidget *composer);
    // The message menus at the pointer, under the toolbar's "More" and after a long press; the
    // row stays active while one is open. None opens nothing.
    void setMenus(MessageMenus *menus) { m_menus = menus; }
    // The toolbar's "Add a reaction" shows only while there is a reaction picker.
    void setOffersPicker(bool offers);
    QWidget *composer() const { return m_composer; }
    // The call strip of a conversation, under the banner.
    void setCallStrip(QWidget *strip);
    // Paints the chat background under the rows, covering the whole box.
    void setBackdrop(std::function<void(QPainter &, const QRect &)> paint);

    // Brings a message of the open channel into view and highlights it; toasts when it cannot.
    void jumpTo(const QString &messageId);

    const std::optional<QString> &channelId() const { return m_channelId; }
    // "#general" for a server text channel, the bare name of a voice channel or conversation.
    QString placeName() const;
    MessageListView *list() const { return m_list; }
    QWidget *header() const { return m_header; }
    // The banner's text; empty while the connection is ready.
    QString bannerText() const;
    // The "New" bar's text; empty while there is none.
    QString newBarText() const;
    // The message-request bar, when it shows.
    RequestBar *requestBar() const { return m_requestBar; }
    // Whether the current conversation is a request whose loaded history has nothing of mine.
    bool askedMe() const;
    bool isDragging() const { return m_dragging; }

    // The author menu at `position`: profile, message, mention, copy name.
    void personAt(const QString &authorId, const QString &authorName, QPoint position);
    QList<ActionGroup> personActions(const QString &authorId, const QString &authorName);
    // The entries that lead a message's context menu: the link under the pointer, if any, else
    // the text selected in the list.
    QList<MessageAction> pointerActions(const Message &message, const std::optional<QString> &link);
    // The plain text last selected in the list; none when nothing is.
    const std::optional<QString> &selection() const { return m_selection; }
    // Puts the selection, trimmed, on the clipboard.
    void copySelection();

Q_SIGNALS:
    // Seams for the screens that other parts of the chat build.
    void searchAsked();
    void notifyAsked(const QString &placeName, const QString &channelId, bool inherits);
    void mentionAsked(const QString &text);   // insert at the composer's caret
    void filesDropped(const QList<QUrl> &files);
    void replyAsked(const Message &message);
    // "Reply with a quote" of the selected text.
    void quoteAsked(const Message &message, const QString &selected);
    void editAsked(const Message &message);
    void forwardAsked(const Message &message);
    void pickReactionAsked(const Message &message, QWidget *anchor);
    void reactionsAsked(const Message &message, const QString &emoji);
    void pictureOpened(const QList<Attachment> &pictures, int index);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void resetFor(const std::optional<QString> &channelId);
    void refresh();
    void rebuildHeader();
    QString headerShape() const;
    void fillScope();
    void placeOverlays();
    void takePendingJump();
    void react(const Message &message, const QString &emoji);
    StartBlock startBlock() const;
    std::optional<InviteCard::Facts> playInvite(const QString &channelId) const;
    void showPins();
    // The channel's icon: a person or a group for conversations, else by the channel's kind.
    static QString icon(const Channel &channel, const Conversation *conversation);
    // Puts the text on the clipboard and says so.
    void copy(const QString &text);
    // Keeps the row active until the menu has closed.
    void holdWhile(QCoro::Task<> menu);
    bool offersProfile() const;
    // The profile card of the account beside `context`.
    void openProfile(QWidget *context, const QString &accountId);
    void report(const QString &accountId);

    Workspace &m_store;
    Inputs m_inputs;
    std::optional<QString> m_channelId;
    bool m_set = false;
    MentionScopeProvider *m_scope;
    QVBoxLayout *m_column;
    QWidget *m_header = nullptr;
    QString m_headerShape;
    QLabel *m_banner;
    QWidget *m_stripSlot;
    QWidget *m_body;
    QStackedLayout *m_stack;
    QPointer<MessageListView> m_list;
    QPointer<QWidget> m_skeleton;
    QPointer<EmptyState> m_empty;
    QWidget *m_newBar;
    QWidget *m_dropOverlay;
    QWidget *m_bottom;
    QVBoxLayout *m_bottomColumn;
    QPointer<RequestBar> m_requestBar;
    QPointer<QWidget> m_composer;
    MessageMenus *m_menus = nullptr;
    bool m_offersPicker = false;
    std::function<void(QPainter &, const QRect &)> m_backdrop;
    bool m_dragging = false;
    std::optional<QString> m_selection;
    TaskScope m_tasks;
};

} // namespace tarvolin
