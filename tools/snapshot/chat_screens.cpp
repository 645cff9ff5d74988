// The chat pane over the dev server's demo account: a long history with its "New" line, a
// channel showing every form of message, the empty start of a room's chat, a message request
// the pins dialog and the question before a message is deleted.
#include "snapshot_shell.h"
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"

#include "ui/chat/chat_view.h"
#include "ui/chat/message_list_view.h"
#include "ui/chat/pins_dialog.h"
#include "ui/common/confirm.h"
#include "ui/common/picture_cache.h"

#include "api/detach.h"
#include "l10n/l10n.h"
#include "support/fake_backend.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace tarvolin {

namespace {

// The shell on one channel, once its history has arrived.
std::unique_ptr<ShellScreen> openOn(const QString &channelId)
{
    auto screen = std::make_unique<ShellScreen>();
    screen->shell().openChannelOf(channelId);
    Workspace &store = screen->shell().workspace();
    SnapshotScene::settle([&] { return store.messages().hasList(channelId); });
    // The pictures of the newest rows come from the dev server before the picture is taken.
    const MessageList &messages = store.messages().messagesIn(channelId);
    for (qsizetype row = std::max<qsizetype>(0, messages.size() - 30); row < messages.size(); ++row) {
        const HeldMessage message = messages[row];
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

// A message with an invite link to a voice channel, and the card under it that follows it.
QCoro::Task<> postInvite(Workspace &store, QString channelId, QString voiceChannelId)
{
    const std::optional<QString> guild = store.servers().guildOf(voiceChannelId);
    if (!guild)
        co_return;
    const Invite invite = co_await store.admin().createInvite(*guild, voiceChannelId);
    co_await store.messages().send(channelId, QStringLiteral("Raid tonight, hop in: ") + store.admin().inviteLink(invite.code));
}

const SnapshotScreen inviteLink("chat-invite-link", [](SnapshotScene &) {
    auto screen = openOn(QStringLiteral("2014"));
    Workspace &store = screen->shell().workspace();
    const qsizetype before = store.messages().messagesIn(QStringLiteral("2014")).size();
    detach(postInvite(store, QStringLiteral("2014"), QStringLiteral("2071")), QStringLiteral("snapshot: invite"));
    SnapshotScene::settle([&] { return store.messages().messagesIn(QStringLiteral("2014")).size() > before; });
    SnapshotScene::settle([] { return false; }, 800);
    return screen;
});

// Text selected with the pointer from inside one message to inside the next one, at `size`.
std::unique_ptr<ShellScreen> selectedAt(QSize size)
{
    auto screen = openOn(QStringLiteral("2011"));
    screen->resize(size);
    screen->show();
    SnapshotScene::settle([] { return false; }, 50);
    MessageListView *list = chatOf(*screen)->list();
    QStringList texts;
    for (const QString &id : list->shownIds()) {
        if (list->textPointOf(id, {}))
            texts.append(id);
    }
    if (texts.size() >= 3) {
        const QPoint from = *list->textPointOf(texts[texts.size() - 3], {0, {0, 6}});
        const QPoint to = *list->textPointOf(texts[texts.size() - 2], {0, {0, 20}});
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(list->viewport(), to);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
        // The pointer rests under the newest message, where no toolbar shows.
        QTest::mouseMove(list->viewport(), QPoint(20, list->viewport()->height() - 4));
        QEvent left(QEvent::Leave);
        QCoreApplication::sendEvent(list, &left);
    }
    return screen;
}

const SnapshotScreen selection("chat-selection", [](SnapshotScene &) { return selectedAt({1100, 700}); });
// Rendered with --size 520x800: the narrow layout builds its own pane.
const SnapshotScreen narrowSelection("chat-selection-narrow", [](SnapshotScene &) { return selectedAt({520, 800}); });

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

// The pins dialog of the busiest channel over its chat.
const SnapshotScreen pins("chat-pins", [](SnapshotScene &) -> std::unique_ptr<QWidget> {
    auto screen = openOn(QStringLiteral("2011"));
    Workspace &store = screen->shell().workspace();
    auto *dialog = new PinsDialog(store, *store.place().channel(), true, {}, screen.get());
    openOver(screen.get(), dialog);
    SnapshotScene::settle([&] { return dialog->state() != u"loading"; });
    return screen;
});

// The question before a message is deleted, over the chat.
const SnapshotScreen deletion("chat-delete", [](SnapshotScene &) -> std::unique_ptr<QWidget> {
    auto screen = openOn(QStringLiteral("2011"));
    screen->resize(pictureSize());
    const L10n &l10n = L10n::of();
    detach(confirm(screen.get(), l10n.deleteTheMessage(), l10n.itDisappearsForEveryone(), l10n.deleteAction()),
           QStringLiteral("snapshot: confirm"));
    return screen;
});

// A channel of a server that takes messages slowly: one copy still on its way, one that failed.
class OnTheirWay : public QWidget
{
public:
    OnTheirWay()
    {
        m_backend.once("POST", "/api/v1/channels/101/messages", FakeReply::json(503, R"({"error":"unavailable"})"));
        m_backend.on("POST", "/api/v1/channels/101/messages", FakeReply::silent());
        m_store.emplace(m_api, m_gateway, Me{.id = QStringLiteral("1"), .username = QStringLiteral("me")},
                        m_preferences);
        Q_EMIT m_gateway.event(GatewayEvent{QStringLiteral("READY"), JsonValue::parse(kReady)});
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const char *const lines[] = {"Anyone up for ranked tonight?", "I'm in after nine", "Same, need two more",
                                     "Bringing **Nate**, he finally fixed his mic"};
        QByteArrayList history;
        for (int i = 0; i < 4; ++i) {
            history.append(R"({"id":")" + QByteArray::number(9000 + i) + R"(","channel_id":"101","author_id":")"
                           + (i % 2 ? "2" : "3") + R"(","author_name":")" + (i % 2 ? "Mira" : "Oleg")
                           + R"(","content":")" + lines[i] + R"(","created_at":")"
                           + start.addSecs(300 * i).toString(Qt::ISODate).toLatin1() + R"("})");
        }
        m_backend.on("GET", "/api/v1/channels/101/messages", FakeReply::json(200, '[' + history.join(',') + ']'));
        m_store->place().openGuild(QStringLiteral("10"));
        SnapshotScene::settle([&] { return m_store->messages().hasList(QStringLiteral("101")); });
        detach(m_store->messages().send(QStringLiteral("101"), QStringLiteral("See you at nine!")),
               QStringLiteral("snapshot: send"));
        SnapshotScene::settle([&] {
            const MessageList &list = m_store->messages().messagesIn(QStringLiteral("101"));
            return !list.isEmpty() && list.last().failed();
        });
        detach(m_store->messages().send(QStringLiteral("101"), QStringLiteral("Bringing snacks too")),
               QStringLiteral("snapshot: send"));
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(new ChatView(*m_store, {}, this));
    }

private:
    static constexpr char kReady[] =
        R"({"session_id":"s","me":{"id":"1","username":"me","display_name":"Me","status":"online"},)"
        R"("guilds":[{"guild":{"id":"10","name":"Squad","owner_id":"1"},"member_count":3,"permissions":[],)"
        R"("channels":[{"id":"101","name":"ranked","kind":"text","position":0,"last_message_id":"9003",)"
        R"("last_read_id":"9003"}]}]})";

    FakeBackend m_backend;
    Api m_api{m_backend.baseUrl(), std::nullopt};
    Gateway m_gateway{m_api.gateway(), QStringLiteral("token")};
    QTemporaryDir m_folder;
    Preferences m_preferences{std::make_shared<MemorySecureStore>(), m_folder.path()};
    std::optional<Workspace> m_store;
};

const SnapshotScreen onTheirWay("chat-pending-failed", [](SnapshotScene &) { return std::make_unique<OnTheirWay>(); });

}  // namespace

} // namespace tarvolin
