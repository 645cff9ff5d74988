// The update card in each of its phases, the what's-new card and dialog, and the About page, over
// a scripted download host.
#include "snapshot_modal.h"
#include "snapshot_scene.h"
#include "snapshot_screen.h"

#include "design_system/looks.h"
#include "platform/installer_launcher.h"
#include "state/updates/release_notes.h"
#include "state/updates/updater.h"
#include "support/fake_backend.h"
#include "ui/update/about_page.h"
#include "ui/update/update_card.h"
#include "ui/update/update_metrics.h"
#include "ui/update/updated_card.h"
#include "ui/update/whats_new.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

constexpr int kCardWidth = 360;

// Used in two ways: served as /changes.json by the scripted host, and parsed directly for the
// what's-new card, which takes the first entry. Keep the newest release on top. Items appear both
// as plain strings and as objects with an `on` list, so the pictures are fed both shapes.
const QByteArray kNotes = R"({"releases":[
 {"version":"0.3.3","date":"2026-12-01T10:00:00Z",
  "en":{"title":"Clearer voice",
        "new":["Noise suppression for the microphone. Turn it on in the voice settings.",
               "Soundboard clips can be trimmed before upload.",
               {"text":"Rooms open from a shared link.","on":["android","web"]}],
        "better":["Faster start on large accounts.",{"text":"Push notifications arrive sooner.","on":["android"]}],
        "fixed":["The message list no longer jumps after an edit.",
                 {"text":"The tab title shows unread counts again.","on":["web"]}]},
  "ru":{"title":"Голос чище",
        "new":["Шумоподавление для микрофона. Включается в настройках голоса.",
               "Звуки для саундборда можно обрезать перед загрузкой.",
               {"text":"Комнаты открываются по общей ссылке.","on":["android","web"]}],
        "better":["Быстрее запуск на больших аккаунтах.",{"text":"Push-уведомления приходят быстрее.","on":["android"]}],
        "fixed":["Список сообщений больше не прыгает после правки.",
                 {"text":"Заголовок вкладки снова показывает непрочитанные.","on":["web"]}]}},
 {"version":"0.3.2","date":"2026-11-12T09:30:00Z",
  "en":{"title":"Saved messages","new":["Save any message for yourself."],"fixed":["Emoji in nicknames line up."]},
  "ru":{"title":"Сохранённые сообщения","new":["Любое сообщение можно сохранить себе."],"fixed":["Эмодзи в никах стоят ровно."]}},
 {"version":"0.3.1","date":"2026-10-28T09:30:00Z",
  "en":{"title":"Phones","new":[{"text":"A bottom bar for the servers.","on":["android"]}]},
  "ru":{"title":"Телефоны","new":[{"text":"Нижняя панель серверов.","on":["android"]}]}}]})";

// Takes every file as signed and starts nothing.
class AcceptingLauncher : public InstallerLauncher
{
public:
    void start(const QString &, const QStringList &) override {}
};

// A screen with the download host its views talk to, which outlives them.
class UpdateScreen : public QWidget
{
public:
    UpdateScreen()
    {
        m_backend.on("GET", "/changes.json", FakeReply::json(200, kNotes));
        // Sends the head and 42 % of the body, then waits for good.
        m_partial.listen(QHostAddress::LocalHost);
        // The request is read and not examined, so any path gets this reply. The head promises
        // 1000 bytes and 420 follow, which leaves the client 580 short on a connection that is
        // still open.
        QObject::connect(&m_partial, &QTcpServer::newConnection, &m_partial, [this] {
            QTcpSocket *socket = m_partial.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(420, 'x'));
            });
        });
    }

    QUrl base() const { return m_backend.baseUrl(); }
    FakeBackend &backend() { return m_backend; }
    Changes &changes() { return m_changes; }

    // An updater for 0.4.0 whose installer is answered by `reply` (none: the partial server).
    Updater &updater(std::optional<FakeReply> reply)
    {
        QUrl address = base().resolved(QUrl("/download/Tarvolin-Setup-0.4.0.exe"));
        if (reply)
            m_backend.on("GET", "/download/Tarvolin-Setup-0.4.0.exe", *reply);
        else
            address = QUrl(QString("http://127.0.0.1:%1/download/Tarvolin-Setup-0.4.0.exe").arg(m_partial.serverPort()));
        m_updater = std::make_unique<Updater>(
            Release{"0.4.0", address},
            Updater::Setup{.launcher = std::make_shared<AcceptingLauncher>(), .folder = m_folder.path(),
                           .quit = [] {}, .quitDelay = 1h, .open = [](const QUrl &) { return true; }});
        return *m_updater;
    }

    // `view` in a card's frame at the top right, as the shell's card column holds it.
    void showCard(QWidget *view)
    {
        // A view made without a parent gets its owner here: the frame, itself a child of the
        // screen, deletes it.
        auto *frame = new QFrame(this);
        setLook(frame, looks::card);
        frame->setFixedWidth(kCardWidth);
        auto *fill = new QVBoxLayout(frame);
        fill->setContentsMargins(0, 0, 0, 0);
        view->setParent(frame);
        fill->addWidget(view);
        // This becomes the screen's own layout, and a widget has just one, so a screen takes a
        // single call of either showCard or fill. The stretch in the row pushes the frame to the
        // right, the one in the column keeps it at the top.
        auto *column = new QVBoxLayout(this);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(frame, 0, Qt::AlignTop);
        column->addLayout(row);
        column->addStretch(1);
    }

    // Gives `view` the whole screen inside the layout's default margins, for a page instead of a
    // card.
    void fill(QWidget *view)
    {
        view->setParent(this);
        auto *row = new QHBoxLayout(this);
        row->addWidget(view);
    }

private:
    QTemporaryDir m_folder;
    FakeBackend m_backend;
    QTcpServer m_partial;
    Changes m_changes;
    // Declared last, so among the members it is destroyed first, while the folder and the servers
    // it was set up with still stand.
    std::unique_ptr<Updater> m_updater;
};

// Draws the update card over an updater that is left alone or, with `start`, run until it is in
// phase `until` and `ready`, if given, agrees. The outcome of the wait is dropped: after settle's
// 3000 ms the card is drawn in whatever phase it has got to.
std::unique_ptr<QWidget> cardIn(std::optional<FakeReply> reply, bool start, UpdatePhase until,
                                std::function<bool(const Updater &)> ready = {})
{
    auto screen = std::make_unique<UpdateScreen>();
    Updater &updater = screen->updater(std::move(reply));
    screen->showCard(new UpdateCard(updater, [] {}, [] {}));
    if (start) {
        // Held under a name until the wait is over; a dropped result would be destroyed before
        // settle runs the event loop.
        [[maybe_unused]] auto running = updater.start();
        SnapshotScene::settle([&] { return updater.phase() == until && (!ready || ready(updater)); });
    }
    return screen;
}

// With `start` false the phase passed here is never read.
const SnapshotScreen offered("update-offered", [](SnapshotScene &) {
    return cardIn(std::nullopt, false, UpdatePhase::Offered);
});

// The phase alone could hold before there is any progress to show, so the wait also asks for a
// progress value. No reply is given, which sends the download to the partial server.
const SnapshotScreen downloading("update-downloading", [](SnapshotScene &) {
    return cardIn(std::nullopt, true, UpdatePhase::Downloading, [](const Updater &updater) {
        return updater.progress().has_value();
    });
});

// Here the phase alone ends the wait, as a host that stays silent gives no progress to wait for.
const SnapshotScreen waiting("update-waiting", [](SnapshotScene &) {
    return cardIn(FakeReply::silent(), true, UpdatePhase::Downloading);
});

// The body is only filler. The launcher starts nothing and the quit is an hour away, so the phase
// is still there to be drawn.
const SnapshotScreen installing("update-installing", [](SnapshotScene &) {
    return cardIn(FakeReply::raw(200, QByteArray(2000, 'x')), true, UpdatePhase::Installing);
});

const SnapshotScreen failed("update-failed", [](SnapshotScene &) {
    return cardIn(FakeReply::json(404, R"({"error":"not_found"})"), true, UpdatePhase::Failed);
});

// Parsed straight from the constant, so the card needs no request to the host before it is drawn.
const SnapshotScreen updatedCard("whats-new-card", [](SnapshotScene &) {
    auto screen = std::make_unique<UpdateScreen>();
    screen->showCard(new UpdatedCard(Changes::parse(kNotes).first(), [] {}, [] {}));
    return screen;
});

// The screen is resized to the picture's size before the dialog opens over it. The dialog is the
// screen's child and holds the panel, so returning the screen hands over all three.
std::unique_ptr<QWidget> dialog(bool narrow, QString version)
{
    auto screen = std::make_unique<UpdateScreen>();
    auto *panel = new WhatsNewPanel(screen->base(), std::move(version), narrow, [] {}, &screen->changes());
    openInDialog(screen.get(), panel, {.width = update_metrics::dialogWidth, .height = update_metrics::dialogHeight});
    return screen;
}

const SnapshotScreen whatsNew("whats-new", [](SnapshotScene &) { return dialog(false, {}); });
// Only the panel is told to be narrow; the dialog is asked for at the same width and height as the
// wide one.
const SnapshotScreen whatsNewNarrow("whats-new-narrow", [](SnapshotScene &) { return dialog(true, {}); });
// A release whose notes are not out yet: the first entry leads.
const SnapshotScreen whatsNewUnknown("whats-new-unpublished", [](SnapshotScene &) { return dialog(false, "0.4.0"); });

const SnapshotScreen about("about", [](SnapshotScene &) {
    auto screen = std::make_unique<UpdateScreen>();
    screen->fill(new AboutPage(screen->base(), &screen->changes()));
    return screen;
});

// After a check that found a newer release.
const SnapshotScreen aboutOffered("about-offered", [](SnapshotScene &) {
    auto screen = std::make_unique<UpdateScreen>();
    // The route has to be in place before ask() below sends its check.
    screen->backend().on("GET", "/download/latest.json",
                         FakeReply::json(200, R"({"version":"0.4.0","windows":"Tarvolin-Setup-0.4.0.exe"})"));
    auto *page = new AboutPage(screen->base(), &screen->changes());
    screen->fill(page);
    page->ask();
    // An updater on the page is the sign that the check found a release. If none appears in time,
    // the page is drawn as it stands.
    SnapshotScene::settle([page] { return page->updater() != nullptr; });
    return screen;
});

}  // namespace

} // namespace tarvolin
