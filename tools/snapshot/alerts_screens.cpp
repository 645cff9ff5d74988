// The message popups in the shell's card column, the talk-mode and game-pick notices, and the
// add-server dialog on its create form, its name step with a built-in template's or a server
// file's preview, its bad-file step, its join form after a bad code and the invite card, brought
// there over a scripted server.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "api/api.h"
#include "api/gateway.h"
#include "api/models/me.h"
#include "api/routes.h"
#include "demo_templates.h"
#include "state/store/workspace.h"
#include "l10n/l10n.h"
#include "support/fake_backend.h"
#include "support/in_language.h"
#include "ui/alerts/alerts_metrics.h"
#include "ui/alerts/floating_card.h"
#include "ui/alerts/message_popup_stack.h"
#include "ui/alerts/message_popups.h"
#include "ui/common/snack_bars.h"
#include "ui/servers/create_server_dialog.h"
#include "ui/shell/add_server_dialog.h"

#include <QHBoxLayout>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// The popups at the top right of an empty window, each card at the end of its entrance.
class PopupsScreen : public QWidget
{
public:
    PopupsScreen()
    {
        m_popups.add({QStringLiteral("1"), QStringLiteral("Mira Stone"),
                      QStringLiteral("Anyone up for ranked tonight?"), std::nullopt, std::nullopt, {}});
        m_popups.add({QStringLiteral("2"), QStringLiteral("Oleg"),
                      QStringLiteral("@Me the lobby is open, join from the voice room when you are "
                                     "ready, we start in five minutes and the map is already picked"),
                      QStringLiteral("#general \u00B7 Night Raid"), std::nullopt, {}});
        m_popups.add({QStringLiteral("3"), QStringLiteral("Kai"), QStringLiteral("Calling you"),
                      QStringLiteral("Trio"), std::nullopt, {}});
        auto *stack = new MessagePopupStack(m_popups, this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 60, 16 - alerts_metrics::shadowRoom, 16);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(stack, 0, Qt::AlignTop);
        column->addLayout(row);
        column->addStretch(1);
        show();
        SnapshotScene::settle([stack] {
            const QList<FloatingCard *> cards = stack->cards();
            return std::all_of(cards.cbegin(), cards.cend(),
                               [](const FloatingCard *card) { return card->shown() == 1.0; });
        });
    }

private:
    // Long enough that no popup goes while the picture is taken.
    MessagePopups m_popups{1h};
};

const SnapshotScreen popupStack("alerts-popups", [](SnapshotScene &) {
    return std::make_unique<PopupsScreen>();
});

// A snack bar of the shell's notices at the bottom of an empty window.
std::unique_ptr<QWidget> noticeScreen(SnackBars::Bar bar)
{
    auto screen = std::make_unique<QWidget>();
    screen->show();
    SnackBars::of(screen.get()).show(std::move(bar));
    return screen;
}

const SnapshotScreen talkMode("alerts-talk-mode", [](SnapshotScene &) {
    return noticeScreen({.text = inLanguage(u"Mode: push to talk", u"Режим: нажми и говори"),
                         .duration = 1h,
                         .icon = QStringLiteral("keyboard")});
});

const SnapshotScreen gameNotice("alerts-game-notice", [](SnapshotScene &) {
    return noticeScreen({.text = inLanguage(u"Mira is forming a team for Games",
                                           u"Mira собирает команду для Игры"),
                         .action = inLanguage(u"Details", u"Подробнее")});
});

// The dialog over the window, over a store whose server is the scripted one.
class AddServerScreen : public QWidget
{
public:
    AddServerScreen(SnapshotScene &scene, bool join)
        : m_store(m_api, m_gateway, Me{}, scene.preferences())
    {
        m_api.setLimits({.head = 1s, .upload = 1s, .route = 1s});
        m_backend.on("GET", "/api/v1/invites/nope",
                     FakeReply::json(404, R"({"error":"invite_invalid"})"));
        m_backend.on("GET", "/api/v1/invites/raid",
                     FakeReply::json(200, R"({"guild_id":"77","guild_name":"Night Raid",)"
                                          R"("guild_about":"Weekly raids and a calm voice room.",)"
                                          R"("member_count":12,"online_count":5})"));
        // The templates the dev server offers, so that the list shows as a newcomer meets it.
        m_backend.on("GET", "/api/v1" + routes::guildTemplates().toUtf8(),
                     FakeReply::json(200, QJsonDocument(demoTemplates()).toJson(QJsonDocument::Compact)));
        // The dialog picks its form by the window's width as it is made.
        resize(pictureSize());
        m_dialog = new AddServerDialog(m_store, join, this);
        openOver(this, m_dialog);
        show();
        if (!join)
            SnapshotScene::settle([] { return false; }, 300);   // the templates' answer
    }

    // Types the code, presses find and waits for the answer.
    void find(const QString &code)
    {
        m_dialog->field()->setText(code);
        m_dialog->find()->click();
        if (!SnapshotScene::settle([this] { return !m_dialog->isBusy(); }))
            qWarning("snapshot: the invite look-up never ended");
    }

    // The create face, on its pick step until a choice moves it.
    CreateServerDialog *create() const { return m_dialog->findChild<CreateServerDialog *>(); }

    // Imports a file of `bytes` named `name`, as the file picker hands it over.
    void import(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("snapshot: cannot write the server file");
        file.close();
        if (CreateServerDialog *form = create())
            form->importFile(path);
        SnapshotScene::settle([] { return false; }, 200);
    }

private:
    FakeBackend m_backend;
    Api m_api{m_backend.baseUrl(), std::nullopt};
    Gateway m_gateway{m_api.gateway(), QStringLiteral("snapshot")};
    Workspace m_store;
    AddServerDialog *m_dialog;
    QTemporaryDir m_folder;
};

const SnapshotScreen addServerCreate("add-server-create", [](SnapshotScene &scene) {
    return std::make_unique<AddServerScreen>(scene, false);
});

// The clan template chosen: its name step with the preview of its roles and channels.
const SnapshotScreen addServerTemplate("add-server-template", [](SnapshotScene &scene) {
    auto screen = std::make_unique<AddServerScreen>(scene, false);
    if (CreateServerDialog *form = screen->create(); form && form->templates().size() > 2)
        form->choose(form->templates().at(2));
    SnapshotScene::settle([] { return false; }, 200);
    return screen;
});

// A server file of the gaming layout imported from disk, and a file that is no server file.
const SnapshotScreen addServerFile("add-server-file", [](SnapshotScene &scene) {
    auto screen = std::make_unique<AddServerScreen>(scene, false);
    QJsonObject file = demoTemplates().first().toObject();
    for (const char *builtIn : {"key", "icon", "description"})
        file.remove(QLatin1String(builtIn));
    file.insert(u"format", QStringLiteral("tarvolin-server-template"));
    file.insert(u"version", 1);
    file.insert(u"name", QStringLiteral("Night Raid"));
    screen->import(QStringLiteral("night-raid.tarvolin.json"), QJsonDocument(file).toJson());
    return screen;
});

const SnapshotScreen addServerBadFile("add-server-bad-file", [](SnapshotScene &scene) {
    auto screen = std::make_unique<AddServerScreen>(scene, false);
    screen->import(QStringLiteral("notes.json"), "[1, 2, 3]");
    return screen;
});

const SnapshotScreen addServerJoin("add-server-join", [](SnapshotScene &scene) {
    auto screen = std::make_unique<AddServerScreen>(scene, true);
    screen->find(QStringLiteral("nope"));
    return screen;
});

const SnapshotScreen addServerInvite("add-server-invite", [](SnapshotScene &scene) {
    auto screen = std::make_unique<AddServerScreen>(scene, true);
    screen->find(QStringLiteral("raid"));
    return screen;
});

} // namespace

} // namespace tarvolin
