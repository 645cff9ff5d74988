// The composer in its states over the dev server's demo account: empty, replying, editing, with
// files, with a note over the limit, with the mention or emoji list open and with the expression
// picker open; the forward dialog and the game-time picker.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "snapshot_account.h"

#include "api/api.h"
#include "api/detach.h"
#include "api/gateway.h"
#include "state/store/account.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/session/session.h"
#include "state/store/workspace.h"
#include "ui/composer/composer.h"
#include "ui/composer/composer_field.h"
#include "ui/expressions/expression_picker.h"
#include "ui/game_time/game_time.h"
#include "ui/messages/forward_dialog.h"
#include "ui/messages/message_actions.h"
#include "ui/menus/action_menu.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// A store signed in to the dev server on its first channel, and a composer at the bottom.
class ComposerScreen : public QWidget
{
public:
    // Order matters here: signing in fills the session whose me() is dereferenced two lines on,
    // the gateway takes the account's token, and the store exists before the gateway opens, so
    // READY finds it listening. The composer comes last because it takes the channel the store has
    // settled on by then.
    ComposerScreen()
    {
        m_account.signInAsDemo();
        m_gateway = std::make_unique<Gateway>(m_account.api().gateway(), m_account.api().token().value_or(QString()));
        m_store = std::make_unique<Workspace>(m_account.api(), *m_gateway, *m_account.session().me(), m_account.preferences());
        m_gateway->open();
        // The history is asked about once the store has loaded, as channel() may be an empty
        // string before that. Waiting for at least one message is what lets other() fall back on
        // last().
        SnapshotAccount::waitFor([&] { return m_store->loaded() && !m_store->messages().messagesIn(channel()).isEmpty(); },
                "READY and the history");
        setAutoFillBackground(true);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height and so holds the composer at the bottom. The message
        // menu's picture relies on it too, putting its panel above it.
        column->addStretch(1);
        m_composer = new Composer(*m_store, m_store->place().channelId(), this);
        column->addWidget(m_composer);
        // The tool sizes the screen after making it; a usual size first keeps the layout short.
        resize(760, 420);
        // The screen is visible from here on, so the focus type() sets takes hold at once and does
        // not wait for a later show.
        show();
    }

    // The composer is a child of this widget, and QWidget would delete its children after the
    // members below are gone. It refers to the store, so it is deleted first by hand, which also
    // takes it off the parent's list. The store is then wound down before its gateway closes.
    ~ComposerScreen() override
    {
        delete m_composer;
        m_store->dispose();
        m_gateway->close();
    }

    Workspace &store() { return *m_store; }
    Composer &composer() { return *m_composer; }
    // Gives an empty string while no channel is open, so callers can pass it on without a check of
    // their own.
    QString channel() const { return m_store->place().channelId().value_or(QString()); }
    // The newest loaded message by someone else, and the newest of mine (posted when none).
    Message other() const
    {
        const MessageList &messages = m_store->messages().messagesIn(channel());
        // Walks from the newest message back. The index is signed, so it can reach -1 and end the
        // loop.
        for (qsizetype row = messages.size() - 1; row >= 0; --row)
            if (messages[row].authorId() != m_store->account().me().id)
                return messages[row];
        // Reached when each loaded message is mine: the newest one stands in. The list must not be
        // empty, which the constructor has waited for.
        return messages.last();
    }
    // Sends the text as single key presses to the focused field, so the field reacts as it does to
    // a person typing. The mention and emoji pictures depend on that.
    void type(const QString &text)
    {
        m_composer->field()->setFocus();
        QTest::keyClicks(m_composer->field(), text);
    }

private:
    // Members are destroyed in reverse order, so the store goes before the gateway it refers to,
    // and both go before the account whose API and preferences they use.
    SnapshotAccount m_account;
    std::unique_ptr<Gateway> m_gateway;
    std::unique_ptr<Workspace> m_store;
    Composer *m_composer = nullptr;
};

// Paints a diagonal gradient and returns it as PNG bytes made in memory, so the upload pictures
// need no file on disk.
QByteArray picture()
{
    QImage image(160, 120, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 160, 120);
    fill.setColorAt(0, QColor(0x4f, 0x7c, 0xff));
    fill.setColorAt(1, QColor(0xff, 0x8a, 0x4c));
    // A new QImage starts with undefined pixels; filling the whole rectangle sets each of them.
    painter.fillRect(image.rect(), fill);
    // Painting ends before the image is encoded, so save() reads a finished picture.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const SnapshotScreen empty("composer-empty", [](SnapshotScene &) {
    return std::make_unique<ComposerScreen>();
});

const SnapshotScreen reply("composer-reply", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    screen->composer().startReply(screen->other());
    screen->type(QStringLiteral("Count me in for tonight"));
    return screen;
});

// Puts one time tag in by typing and the other through the model's insertTime, so both ways stand
// side by side. The second value is 3600 below the first: in seconds, a warm-up one hour before
// the raid.
const SnapshotScreen times("composer-times", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    screen->type(QStringLiteral("Raid at <t:1798300800:f>, warm-up at "));
    screen->composer().model().insertTime(QStringLiteral("<t:1798297200:f>"));
    return screen;
});

const SnapshotScreen closed("composer-closed", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // Changes the held channel in place, in this store alone. Without such a channel the composer
    // stays as it was.
    if (Channel *channel = screen->store().heldChannel(screen->channel())) {
        channel->canWrite = false;
        // Writing the field directly tells nobody, so the listeners are notified by hand for the
        // composer to redraw.
        screen->store().notifyListeners();
    }
    return screen;
});

const SnapshotScreen edit("composer-edit", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // other() returns a copy, so the new content does not touch the message in the store's list.
    // Someone else's message serves here, which spares posting one to the server.
    Message mine = screen->other();
    mine.content = QStringLiteral("Meet at the usual spot, bring the good headset");
    screen->composer().startEdit(mine);
    return screen;
});

const SnapshotScreen files("composer-files", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The set mixes two pictures with a text file of 18432 bytes, which is 18 times 1024, and one
    // name has both a space and an ending in capitals.
    screen->composer().model().addUploads({Upload(QStringLiteral("screenshot-20261226-191500.png"), picture()),
                                           Upload(QStringLiteral("patch-notes.txt"), QByteArray(18432, 'a')),
                                           Upload(QStringLiteral("Party route.JPEG"), picture())},
                                          screen->channel());
    screen->type(QStringLiteral("Here are the maps"));
    return screen;
});

const SnapshotScreen overLimit("composer-over-limit", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The 4100 characters go in as one paste through the model, which spares as many key presses.
    screen->composer().model().pasteText(QString(4100, u'a'), screen->channel());
    // The field grows over a few turns of the event loop.
    SnapshotScene::settle([] { return false; }, 200);
    return screen;
});

const SnapshotScreen tooMany("composer-too-many", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The upload holds no bytes; its name is given a second time in the last argument, so the case
    // needs no huge file in memory.
    screen->composer().model().addUploads({Upload(QStringLiteral("huge-video.mp4"), QByteArray())},
                                          screen->channel(), {QStringLiteral("huge-video.mp4")});
    return screen;
});

const SnapshotScreen mentions("composer-mentions", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    Workspace &store = screen->store();
    // The members must be there before the "@" is typed, since the list is made from them. The
    // server is checked first because its id is dereferenced for the question.
    SnapshotScene::settle([&] {
        const std::optional<QString> guild = store.place().guildId();
        return guild && store.servers().membersOf(*guild);
    });
    screen->type(QStringLiteral("Who is up for it, @"));
    return screen;
});

const SnapshotScreen emojiSuggest("composer-emoji-suggest", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The text stops in the middle of an emoji name, with no closing colon, so the list stays open
    // on the names that fit.
    screen->type(QStringLiteral("gg everyone :sm"));
    return screen;
});

const SnapshotScreen picker("composer-expression-picker", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The emoji is recorded before the picker is built, so the picker can already count it among
    // the used ones of this account.
    screen->store().preferences().usedEmoji(screen->store().account().me().id, QStringLiteral("🔥"));
    // Without an anchor of its own it opens over the bottom right corner, where the button is.
    showExpressionPicker(screen.get(), screen->store(), screen->composer().pickerCalls());
    return screen;
});

// The picker on another of its tabs: the GIFs, the server's stickers.
std::unique_ptr<QWidget> pickerOn(ExpressionPicker::Tab tab)
{
    auto screen = std::make_unique<ComposerScreen>();
    showExpressionPicker(screen.get(), screen->store(), screen->composer().pickerCalls());
    // The picker is looked up among the screen's children after it opens; if none is found, the
    // picture is taken without a change of tab.
    if (ExpressionPicker *shown = screen->findChild<ExpressionPicker *>())
        shown->chooseTab(tab);
    SnapshotScene::settle([] { return false; }, 500);   // the GIFs' first page and its pictures
    return screen;
}

const SnapshotScreen gifs("composer-gif-tab", [](SnapshotScene &) { return pickerOn(ExpressionPicker::Tab::Gif); });
const SnapshotScreen stickerTab("composer-stickers-tab",
                                [](SnapshotScene &) { return pickerOn(ExpressionPicker::Tab::Sticker); });

const SnapshotScreen forward("composer-forward", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The width comes from the size the picture will have, as the screen itself is still at the
    // 760 by 420 its constructor gave it.
    const bool wide = pictureSize().width() >= ForwardDialog::kWideFrom;
    auto *dialog = new ForwardDialog(screen->store(), screen->other(), wide, screen.get());
    // Ticks the current channel, so the dialog is pictured with a target chosen.
    dialog->toggle(screen->channel());
    openOver(screen.get(), dialog, ForwardDialog::kPlacement);
    return screen;
});

// The game-time picker opened at a fixed moment, on its start time, and with a time already gone.
std::unique_ptr<QWidget> gameTimeOn(std::optional<QTime> picked)
{
    auto screen = std::make_unique<ComposerScreen>();
    // A fixed "now" of 14:23 keeps the picture the same on each run. A picked 9:30 lies before it
    // and so counts as gone, while no pick leaves the dialog on its own start time.
    auto *dialog = new GameTimeDialog(QDateTime(QDate(2026, 12, 28), QTime(14, 23)), screen.get());
    if (picked)
        dialog->pickTime(*picked);
    openOver(screen.get(), dialog, GameTimeDialog::kPlacement);
    return screen;
}

const SnapshotScreen gameTime("composer-game-time", [](SnapshotScene &) { return gameTimeOn(std::nullopt); });
const SnapshotScreen gameTimePast("composer-game-time-past", [](SnapshotScene &) { return gameTimeOn(QTime(9, 30)); });

// The menu of someone else's message, as a right click opens it.
const SnapshotScreen menu("composer-message-menu", [](SnapshotScene &) {
    auto screen = std::make_unique<ComposerScreen>();
    // The screen owns the actions, so they outlive this function along with the menu entries made
    // from them.
    auto *actions = new MessageActions(screen->store(), screen->composer(), screen.get());
    const Message message = screen->other();
    auto *panel = new ActionMenuPanel(menuEntries({}, true, actions->actions(message)), actions->quick(message),
                                      screen.get());
    // The cast holds because the constructor gave the screen a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(screen->layout());
    // Index 0 puts the panel above the stretch, so it stands at the top with the composer still at
    // the bottom. It is part of the layout here, not a popup window.
    column->insertWidget(0, panel, 0, Qt::AlignHCenter | Qt::AlignTop);
    return screen;
});

} // namespace

} // namespace tarvolin
