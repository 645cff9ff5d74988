// The chat pane over the dev server's demo account: a long history with its "New" line, a
// channel showing every form of message, the empty start of a room's chat, a message request
// and the pins dialog.
#include "shell_screen.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "ui/chat/chat_view.h"
#include "ui/chat/message_list_view.h"
#include "ui/chat/pins_dialog.h"
#include "ui/common/picture_cache.h"

#include <QAbstractButton>
#include <QDialog>

namespace {

// The shell on one channel, once its history has arrived.
std::unique_ptr<ShellScreen> openOn(const QString &channelId)
{
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().openChannelOf(channelId);
    Workspace &store = screen->shell().workspace();
    SnapshotScene::settle([&] { return store.messages().hasList(channelId); });
    // The pictures of the newest rows come from the dev server before the picture is taken.
    const QList<Message> &messages = store.messages().messagesIn(channelId);
    for (qsizetype row = std::max<qsizetype>(0, messages.size() - 30); row < messages.size(); ++row) {
        const Message &message = messages[row];
        QStringList addresses;
        for (const Attachment &attachment : message.extras().attachments)
            addresses.append(attachment.url);
        for (const Embed &embed : message.extras().embeds)
            addresses.append(embed.imageUrl.value_or(QString()));
        if (message.extras().sticker)
            addresses.append(message.extras().sticker->url);
        for (const QString &address : std::as_const(addresses))
            PictureCache::of().picture(address, QSize(1, 1));
    }
    SnapshotScene::settle([] { return false; }, 800);
    return screen;
}

ChatView *chatOf(QWidget &screen)
{
    return screen.findChild<ChatView *>();
}

// The busiest channel, 6,000 messages long, opened at its first unread message.
const SnapshotScreen longHistory("chat-long", [](SnapshotScene &) { return openOn(QStringLiteral("2011")); });

// Pictures, files, link and video previews, a forward, a sticker, replies, reactions, pins and
// edits at the newest end.
const SnapshotScreen forms("chat-forms", [](SnapshotScene &) { return openOn(QStringLiteral("2014")); });

// The same channel a little further back: the forward, the sticker and the pinned picture.
const SnapshotScreen formsBack("chat-forms-back", [](SnapshotScene &) {
    auto screen = openOn(QStringLiteral("2014"));
    screen->resize(1100, 700);
    screen->show();
    SnapshotScene::settle([] { return false; }, 50);
    chatOf(*screen)->list()->scrollByPixels(-1500);
    return screen;
});

// A voice room's chat before anyone wrote in it.
const SnapshotScreen roomStart("chat-room-start", [](SnapshotScene &) {
    auto screen = std::make_unique<ShellScreen>();
    Workspace &store = screen->shell().workspace();
    store.place().openChannel(QStringLiteral("2074"), true);
    SnapshotScene::settle([&] { return store.messages().hasList(QStringLiteral("2074")); });
    return screen;
});

// A conversation someone who is not a friend opened: the request bar above the composer.
const SnapshotScreen request("chat-request", [](SnapshotScene &) { return openOn(QStringLiteral("9005")); });

// The pins dialog of the busiest channel.
const SnapshotScreen pins("chat-pins", [](SnapshotScene &) {
    auto screen = openOn(QStringLiteral("2011"));
    ChatView *chat = chatOf(*screen);
    for (QAbstractButton *button : chat->header()->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == u"Pinned messages" || button->toolTip() == u"Закреплённые")
            button->click();
    }
    SnapshotScene::settle([&] {
        const PinsDialog *dialog = screen->window()->findChild<PinsDialog *>();
        return dialog && dialog->state() != u"loading";
    });
    return screen;
});

}  // namespace
