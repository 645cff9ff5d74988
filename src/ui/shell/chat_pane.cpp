#include "ui/shell/chat_pane.h"

#include "design_system/theme.h"
#include "state/workspace.h"
#include "ui/backdrop/chat_backdrop.h"
#include "ui/chat/message_list_view.h"
#include "ui/composer/composer.h"
#include "ui/composer/message_actions.h"
#include "ui/pictures/image_viewer.h"
#include "ui/settings/notify_dialog.h"
#include "ui/shell/shell.h"

#include <QPainter>

namespace {

// The chat background under the rows, drawn again when its settings change.
void paintBackdrop(ChatView *chat, Workspace &store)
{
    auto *backdrop = new BackdropPainter(store.preferences(), chat);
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
void addComposer(ChatView *chat, Workspace &store)
{
    auto *composer = new Composer(store, store.place().channelId(), chat);
    chat->setComposer(composer);
    auto *actions = new MessageActions(store, *composer, chat);
    chat->onMessageMenu = [chat, actions](Message message, QPoint position, std::optional<QString> link) {
        return actions->show(message, position, chat->pointerActions(message, link));
    };
    chat->onSheet = [actions](Message message) { return actions->sheet(message); };
    chat->onMoreMenu = [actions](Message message, QPoint position) { return actions->show(message, position); };
    QObject::connect(chat, &ChatView::replyAsked, composer, &Composer::startReply);
    QObject::connect(chat, &ChatView::editAsked, composer, &Composer::startEdit);
    QObject::connect(chat, &ChatView::quoteAsked, composer, &Composer::quote);
    QObject::connect(chat, &ChatView::mentionAsked, composer, &Composer::insertText);
    QObject::connect(chat, &ChatView::forwardAsked, actions, &MessageActions::forward);
    QObject::connect(chat, &ChatView::pickReactionAsked, actions, [actions](const Message &message, QWidget *anchor) {
        if (actions->pickReaction)
            actions->pickReaction(message, anchor);
    });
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
    auto *chat = new ChatView(store, std::move(inputs), parent);
    paintBackdrop(chat, store);
    addComposer(chat, store);
    QObject::connect(chat, &ChatView::searchAsked, &shell, &Shell::searchAsked);
    // The profile card comes with the people screens; the shell holds one entry for every pane.
    QObject::connect(chat, &ChatView::profileAsked, chat, [&shell](QWidget *context, const QString &accountId) {
        if (const auto &open = shell.sidebarSeams().openProfile)
            open(context, context->rect(), accountId);
    });
    QObject::connect(chat, &ChatView::notifyAsked, chat,
                     [chat, &store](const QString &place, const QString &channelId, bool inherits) {
                         store.tasks().start(
                             [&] { return openNotify(chat, store, place, channelId, inherits); },
                             QStringLiteral("shell: notifications"));
                     });
    QObject::connect(chat, &ChatView::pictureOpened, chat,
                     [chat, &store](const QList<Attachment> &pictures, int index) {
                         store.tasks().start([&] { return showImages(chat, pictures, index); },
                                             QStringLiteral("shell: pictures"));
                     });
    return chat;
}
