// The chat's extra screens over the dev server's demo account: message search, the reactions
// dialog, the picture fit dialog, the picture viewer, the chat backdrop with its settings and
// the saved messages page. Dialogs open through the modal layer, as the app opens them.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "snapshot_account.h"

#include "api/api.h"
#include "api/detach.h"
#include "design_system/theme.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/preferences/preferences.h"
#include "state/store/servers.h"
#include "state/session/session.h"
#include "state/store/workspace.h"
#include "l10n/l10n.h"
#include "support/in_language.h"
#include "ui/backdrop/chat_backdrop.h"
#include "ui/backdrop/chat_background_settings.h"
#include "ui/common/width_bands.h"
#include "support/fake_backend.h"
#include "ui/pictures/fit_dialog.h"
#include "ui/pictures/image_viewer.h"
#include "ui/reactions/reactions_metrics.h"
#include "ui/reactions/reactions_view.h"
#include "ui/saved/saved_page.h"
#include "ui/search/message_search.h"
#include "ui/search/search_metrics.h"
#include "ui/search/search_view.h"
#include "ui/shell/shell.h"

#include <QBuffer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvolin {

namespace {


// A signed-in account on the dev server, its shell kept out of sight, and a plain window area
// in which a screen or a dialog stands.
class SignedInScreen : public QWidget
{
public:
    // Signs in first, since the shell is built on that session, and returns once READY has filled
    // the workspace. No channel is chosen here; a screen that needs messages calls openServer()
    // next.
    SignedInScreen()
    {
        m_account.signInAsDemo();
        m_shell = std::make_unique<Shell>(m_account.session(), m_account.preferences(), ShellSeams{.push = nullptr});
        SnapshotAccount::waitFor([&] { return m_shell->workspace().loaded(); }, "READY");
        setAutoFillBackground(true);
    }

    Workspace &workspace() { return m_shell->workspace(); }
    Preferences &preferences() { return m_account.preferences(); }

    // The second server on its first text channel, its history loaded.
    void openServer()
    {
        // With a single server there is no second one to open, and the place stays as the shell
        // left it.
        const QStringList &order = workspace().servers().guildOrder();
        if (order.size() > 1)
            workspace().place().openGuild(order[1]);
        // Asks for the channel anew on each check, as it may be settled after openGuild returns.
        // The history must hold a message, so the callers can read the list straight away.
        SnapshotAccount::waitFor([&] {
            const std::optional<QString> channel = workspace().place().channelId();
            return channel && !workspace().messages().messagesIn(*channel).isEmpty();
        }, "the channel's history");
    }

    // Shows `view` filling the area.
    void fill(QWidget *view)
    {
        // A widget takes one layout, so fill() is for a single call per screen. Adding the view
        // also makes it the screen's child, which then deletes it.
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }

private:
    // Declared before the shell so that it is destroyed after it: the shell works on this
    // account's session and preferences.
    SnapshotAccount m_account;
    std::unique_ptr<Shell> m_shell;
};

std::unique_ptr<QWidget> searchScreen(bool withAuthor)
{
    auto screen = std::make_unique<SignedInScreen>();
    screen->openServer();
    std::optional<Member> author;
    // Both forms wait for a second author, although the search by text makes no use of one.
    SnapshotAccount::waitFor([&] { return screen->workspace().place().authorsHere().size() > 1; }, "the server's members");
    const QList<Member> authors = screen->workspace().place().authorsHere();
    if (withAuthor && authors.size() > 1)
        author = authors[1];
    auto *view = new SearchView(screen->workspace(), author);
    openInDialog(screen.get(), view, {.width = search_metrics::dialogWidth, .alignY = search_metrics::dialogAlignY});
    if (!withAuthor) {
        // The field gets the text for the picture, and the search gets it through type() for the
        // query. submit() has to come after both, so that it sends "an".
        view->field()->setText(QStringLiteral("an"));
        view->search().type(view->field()->text());
        view->search().submit();
        // Without this wait the picture could show the search still loading.
        SnapshotAccount::waitFor([&] { return !view->search().loading(); }, "the search's answer");
    }
    return screen;
}

const SnapshotScreen search("extras-search", [](SnapshotScene &) { return searchScreen(false); });
const SnapshotScreen searchAuthor("extras-search-author", [](SnapshotScene &) { return searchScreen(true); });

const SnapshotScreen reactions("extras-reactions", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    screen->openServer();
    Workspace &workspace = screen->workspace();
    const QString channel = workspace.place().channelId().value_or(QString());
    Message shown;
    // The latest message with two or more reactions wins; failing that, the first with one. For
    // messages with 1, 3, 0, 2 and 1 reactions, shown moves to the first, the second and then the
    // fourth, and stays there.
    for (const Message &message : workspace.messages().messagesIn(channel)) {
        if (message.extras().reactions.size() >= 2 || (shown.extras().reactions.isEmpty() && !message.extras().reactions.isEmpty()))
            shown = message;
    }
    // Judged by the size of the finished picture, because the screen has not been given that size
    // yet.
    const bool narrow = width_bands::isNarrow(pictureSize().width());
    auto *view = new ReactionsView(workspace, shown, {}, std::nullopt, narrow);
    // In a narrow window the same view comes up as a sheet in place of a dialog of the set width.
    openInDialog(screen.get(), view, {.width = reactions_metrics::dialogWidth, .narrowForm = NarrowForm::Sheet});
    SnapshotAccount::waitFor([&] { return !view->rows().isEmpty(); }, "the people who reacted");
    return screen;
});

// A made-up photo: a sky, a sun and hills.
QByteArray photo(QSize size)
{
    // Positions and radii below are shares of the size, so one drawing serves wide, square and
    // upright pictures alike.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x3A, 0x6E, 0xC8));
    sky.setColorAt(1, QColor(0xF2, 0xB0, 0x7A));
    // The sky covers the whole image, whose pixels are undefined until painted.
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE0, 0x8A));
    // At 1000 by 600 the sun's centre is at 620, 228 with a radius of 84. Both radii come from the
    // height, which keeps it round in any shape of picture.
    painter.drawEllipse(QPointF(size.width() * 0.62, size.height() * 0.38), size.height() * 0.14, size.height() * 0.14);
    painter.setBrush(QColor(0x2F, 0x5D, 0x3A));
    // The hill's centre lies below the lower edge, so just its top shows: at a height of 600 the
    // centre is at 630 and the radius 210, which puts the crest at 420.
    painter.drawEllipse(QPointF(size.width() * 0.25, size.height() * 1.05), size.width() * 0.5, size.height() * 0.35);
    painter.setBrush(QColor(0x23, 0x4A, 0x2E));
    // Drawn last, so this hill covers the first one where they overlap.
    painter.drawEllipse(QPointF(size.width() * 0.8, size.height() * 1.1), size.width() * 0.45, size.height() * 0.38);
    painter.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

std::unique_ptr<QWidget> fitScreen(QSize size, FitKind kind)
{
    auto screen = std::make_unique<SignedInScreen>();
    const QByteArray bytes = photo(size);
    const bool narrow = width_bands::isNarrow(pictureSize().width());
    // The dialog takes both the encoded bytes and the decoded picture. The decoded result is used
    // directly because photo() has just written those bytes as PNG.
    openOver(screen.get(), new FitDialog(bytes, *decodePicture(bytes), kind, narrow, screen.get()));
    return screen;
}

// The three sources differ in shape: a wide one, a small one that is square already, and an
// upright one for the emoji form.
const SnapshotScreen fit("extras-fit", [](SnapshotScene &) { return fitScreen({1000, 600}, FitKind::Avatar); });
const SnapshotScreen fitSoft("extras-fit-soft", [](SnapshotScene &) { return fitScreen({100, 100}, FitKind::Avatar); });
const SnapshotScreen fitEmoji("extras-fit-emoji", [](SnapshotScene &) { return fitScreen({300, 400}, FitKind::Emoji); });

// A chat pane's worth of sample lines over the backdrop.
QWidget *sampleChat()
{
    // Made without a parent; the backdrop it is handed to takes it in. The stretch comes first, so
    // the lines gather at the bottom as in a chat.
    auto *chat = new QWidget;
    auto *lines = new QVBoxLayout(chat);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->addStretch(1);
    for (const char16_t *text : {u"Anyone up for a round tonight?", u"Sure, after nine", u"I'll open the voice room"}) {
        auto *label = new QLabel(QString::fromUtf16(text), chat);
        label->setFont(TarvolinTheme::font({14, 1.4286, 400}));
        // The colour is read from the palette once, when the label is made, so a later change of
        // theme would not reach it.
        label->setStyleSheet(QStringLiteral("color: %1;").arg(TarvolinTheme::paletteOf().text.name()));
        lines->addWidget(label);
    }
    return chat;
}

std::unique_ptr<QWidget> backdropScreen(const QString &choice, bool picture)
{
    auto screen = std::make_unique<SignedInScreen>();
    Preferences &preferences = screen->preferences();
    if (picture) {
        // Storing the picture is a coroutine that runs on after this line, so the wait below lets
        // it finish before "own" is chosen.
        detach(preferences.setOwnBackground(photo({1600, 1000})), QStringLiteral("snapshot: own picture"));
        SnapshotAccount::waitFor([&] { return preferences.ownBackground().has_value(); }, "the own picture");
    }
    preferences.setChatBackground(choice);
    screen->fill(new ChatBackdrop(preferences, sampleChat()));
    return screen;
}

const SnapshotScreen backdropPreset("extras-backdrop", [](SnapshotScene &) { return backdropScreen("night", false); });
const SnapshotScreen backdropOwn("extras-backdrop-own", [](SnapshotScene &) { return backdropScreen("own", true); });

const SnapshotScreen backdropSettings("extras-backdrop-settings", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    Preferences &preferences = screen->preferences();
    // Chosen before the settings are built, so they open with "forest" as the current choice.
    preferences.setChatBackground("forest");
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto *section = new ChatBackgroundSettings(preferences);
    // Keeps the section from stretching across a wide picture, while the stretch under it holds it
    // at the top.
    section->setMaximumWidth(720);
    column->addWidget(section);
    column->addStretch(1);
    screen->fill(page);
    return screen;
});

const SnapshotScreen saved("extras-saved", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    screen->openServer();
    Workspace &workspace = screen->workspace();
    const QString me = workspace.account().me().id;
    const QString channel = workspace.place().channelId().value_or(QString());
    const MessageList &messages = workspace.messages().messagesIn(channel);
    // The first conversation is saved from only if there is one, since front() needs a list that
    // is not empty.
    if (!workspace.conversations().list().isEmpty())
        workspace.preferences().toggleSaved(me, workspace.conversations().list().front().channel.id, "1");
    workspace.preferences().toggleSaved(me, "424242", "7");   // a channel that is gone
    // Saves the last three messages, or fewer in a short channel: with 50 the loop runs over 47,
    // 48 and 49, and with 2 it starts at 0, not at -1.
    for (qsizetype i = std::max<qsizetype>(0, messages.size() - 3); i < messages.size(); ++i)
        workspace.preferences().toggleSaved(me, channel, messages[i].id().text());
    const bool narrow = width_bands::isNarrow(pictureSize().width());
    // The last argument is the way back. A narrow page gets a function that does nothing but
    // counts as set; a wide one gets an empty function, which tests false.
    screen->fill(new SavedPage(workspace, {}, narrow ? std::function<void()>([] {}) : std::function<void()>()));
    return screen;
});

const SnapshotScreen savedEmpty("extras-saved-empty", [](SnapshotScene &) {
    auto screen = std::make_unique<SignedInScreen>();
    screen->fill(new SavedPage(screen->workspace()));
    return screen;
});

// The viewer over a window, on the second of three pictures served by a scripted server.
class ViewerScreen : public QWidget
{
public:
    // The reply is scripted before the viewer exists, so its first request is answered. Resizing a
    // hidden widget puts off the resize event until show(), by which time m_viewer is set and gets
    // the full area.
    ViewerScreen()
    {
        m_backend.on("GET", "/photo.png", FakeReply::raw(200, photo({1600, 1000}), "image/png"));
        QList<Attachment> pictures;
        for (const char *name : {"lobby.png", "sunset-over-the-hills.png", "scores.png"}) {
            // The three entries share one address and differ by name. The width and height given
            // match the photo that is served.
            pictures << Attachment{.id = name, .filename = name, .contentType = "image/png",
                                   .url = m_backend.baseUrl().toString() + "/photo.png", .size = 734003,
                                   .width = 1600, .height = 1000};
        }
        resize(1100, 700);
        // The index counts from 0, so 1 opens the middle picture, with a neighbour on each side.
        m_viewer = new ImageViewer(pictures, 1, this);
        show();
        SnapshotAccount::waitFor([&] { return m_viewer->load() == ImageViewer::Load::Shown; }, "the picture");
    }

protected:
    // The viewer is in no layout, so it follows the screen's size here, also when the tool resizes
    // it later. The check covers a resize that comes before the viewer is made.
    void resizeEvent(QResizeEvent *) override { m_viewer ? m_viewer->setGeometry(rect()) : void(); }

private:
    FakeBackend m_backend;
    ImageViewer *m_viewer = nullptr;
};

const SnapshotScreen viewer("extras-viewer", [](SnapshotScene &) { return std::make_unique<ViewerScreen>(); });

} // namespace

} // namespace tarvolin
