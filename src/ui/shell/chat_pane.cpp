/*
 * Builds a chat view and wires it to what surrounds it. makeChatPane fills the view's action
 * inputs from the shell, adds a call strip where one applies, then the backdrop and the composer
 * with its menus. What the user asks for in the view comes out as ChatView signals, which lead to
 * the composer, the message actions or the shell. The open channel is read from the store's place
 * while the pane is built and handed on to the strip and the composer.
 */
#include "ui/shell/chat_pane.h"

#include "design_system/theme.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/backdrop/chat_backdrop.h"
#include "ui/chat/message_list_view.h"
#include "ui/composer/composer.h"
#include "ui/messages/message_actions.h"
#include "ui/pictures/image_viewer.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_actions.h"
#include "ui/voice/call_strip.h"
#include "state/store/conversations.h"
#include "voice/voice.h"

#include <QPainter>

namespace tarvolin {

namespace {

// The chat background under the rows, drawn again when its settings change.
void paintBackdrop(ChatView *chat, Workspace &store)
{
    auto *backdrop = new BackdropPainter(store.preferences(), chat);
    // The box is filled first, so what the backdrop leaves uncovered still has the theme's
    // background. The palette is looked up at each paint, so a new theme needs no rewiring here.
    chat->setBackdrop([backdrop, chat](QPainter &painter, const QRect &box) {
        painter.fillRect(box, TarvolinTheme::paletteOf(chat).background);
        backdrop->paint(&painter, box, chat);
    });
    QObject::connect(backdrop, &BackdropPainter::changed, chat, [chat] {
        if (chat->list())
            chat->list()->viewport()->update();
    });
}

// The composer under the list and the message menus that reply and edit through it; the pane
// owns both.
void addComposer(ChatView *chat, Workspace &store, ShellActions &offered)
{
    auto *composer = new Composer(store, store.place().channelId(), chat);
    composer->setExpressions(&offered);
    chat->setComposer(composer);
    // The menus hold on to the composer they reply and edit through, so it is made before them.
    auto *actions = new MessageActions(store, *composer, chat, &offered, &offered);
    chat->setMenus(actions);
    chat->setOffersPicker(actions->offersPicker());
    QObject::connect(chat, &ChatView::replyAsked, composer, &Composer::startReply);
    QObject::connect(chat, &ChatView::editAsked, composer, &Composer::startEdit);
    QObject::connect(chat, &ChatView::quoteAsked, composer, &Composer::quote);
    QObject::connect(chat, &ChatView::mentionAsked, composer, &Composer::insertText);
    QObject::connect(chat, &ChatView::forwardAsked, actions, &MessageActions::forward);
    QObject::connect(chat, &ChatView::pickReactionAsked, actions, &MessageActions::pickReaction);
    QObject::connect(chat, &ChatView::reactionsAsked, actions, [actions](const Message &message, const QString &emoji) {
        actions->showReactions(message, emoji);
    });
    QObject::connect(chat, &ChatView::filesDropped, composer, [composer](const QList<QUrl> &files) {
        QStringList paths;
        for (const QUrl &file : files)
            paths << file.toLocalFile();
        composer->addFiles(paths);
    });
}

} // namespace

ChatView *makeChatPane(Shell &shell, ChatView::Inputs inputs, QWidget *parent)
{
    Workspace &store = shell.workspace();
    ShellActions &offered = shell.actions();
    // One object answers for all four parts. They are set before `inputs` is moved into the view
    // below.
    inputs.people = &offered;
    inputs.reports = &offered;
    inputs.channels = &offered;
    inputs.games = &offered;
    // Null when there is no voice object or it is of another type; the pane then goes without a
    // call strip. It is taken before the move, after which `inputs` is spent.
    auto *voice = qobject_cast<Voice *>(inputs.voice);
    auto *chat = new ChatView(store, std::move(inputs), parent);
    const std::optional<QString> open = store.place().channelId();
    // A server channel gets no strip: the open channel must be a conversation.
    if (voice && open && store.conversations().isConversation(*open))
        chat->setCallStrip(new CallStrip(store, *voice, *open, [&shell] { shell.openVoiceSettings(); }, &offered));
    paintBackdrop(chat, store);
    addComposer(chat, store, offered);
    QObject::connect(chat, &ChatView::searchAsked, &shell, &Shell::searchAsked);
    QObject::connect(chat, &ChatView::notifyAsked, chat,
                     [chat, &offered](const QString &place, const QString &channelId, bool inherits) {
                         offered.openNotify(chat, place, channelId, inherits);
                     });
    QObject::connect(chat, &ChatView::pictureOpened, chat,
                     [chat, &store](const QList<Attachment> &pictures, int index) {
                         // The lambda borrows the slot's own arguments by reference, so it can be
                         // called only while this slot runs.
                         store.tasks().start([&] { return showImages(chat, pictures, index); },
                                             QStringLiteral("shell: pictures"));
                     });
    return chat;
}

} // namespace tarvolin
