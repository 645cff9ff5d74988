#include "app/app_objects.h"

#include "api/api.h"
#include "app/addresses.h"
#include "app/app_folder.h"
#include "app/desktop_settings.h"
#include "app/first_frame.h"
#include "app/first_window.h"
#include "app/media_audio.h"
#include "app/tarvolin_app.h"
#include "design_system/fonts.h"
#include "state/preferences/preferences.h"
#include "platform/assets.h"
#include "platform/secure_store.h"
#include "state/sounds/clips.h"
#include "state/sounds/fetched_parts.h"
#include "state/updates/notes_to_show.h"
#include "state/session/session.h"
#include "state/session/startup.h"
#include "state/preferences/store_writer.h"
#include "state/updates/updater.h"
#include "state/keys/voice_keys_hook.h"
#include "ui/shell/shell_seams.h"
#include "ui/title_bar/app_window.h"
#include "voice/denoise_native.h"
#include "voice/host_mic.h"
#include "voice/media_voice_maker.h"
#include "voice/module_relay.h"
#include "voice/module_room_factory.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvolin {

namespace {
// How long the end waits for the secure store, and how often it looks.
constexpr std::chrono::milliseconds kLastWrites{3000};
constexpr std::chrono::milliseconds kLastWritesPoll{20};

class ServerRelease : public NewerReleaseCheck
{
public:
    QCoro::Task<std::optional<Release>> newerRelease(QUrl base) override
    {
        return tarvolin::newerRelease(std::move(base));
    }
};

class ServerNotes : public NotesCheck
{
public:
    QCoro::Task<std::optional<VersionNotes>> notesToShow(QUrl base, Preferences &preferences) override
    {
        // The load may outlast the preferences at shutdown.
        QPointer<Preferences> kept(&preferences);
        return tarvolin::notesToShow(
            std::move(base),
            [kept](const QString &version) {
                if (kept)
                    kept->setSeenVersion(version);
            },
            preferences.seenVersion());
    }
};
}

AppObjects::AppObjects(std::shared_ptr<SecureStore> store, std::unique_ptr<DesktopSettings> desktop,
                       QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_desktop(std::move(desktop)),
      m_loadFonts(loadAppFonts)
{
}

AppObjects::~AppObjects() = default;

void AppObjects::finish()
{
    m_window.reset();
    const QDeadlineTimer until(kLastWrites);
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&loop, &until] {
        if (!StoreWriter::isAnyWriting() || until.hasExpired())
            loop.quit();
    });
    poll.start(kLastWritesPoll);
    if (StoreWriter::isAnyWriting())
        loop.exec();
}

QCoro::Task<> AppObjects::start()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(firstWindowSize);
    AppWindow::instance().setWindow(m_window.get());
    setUpWindow();
    m_preferences = std::make_unique<Preferences>(m_store);
    m_api = std::make_unique<Api>(serverAddress(), directAddress());
    m_session = std::make_unique<Session>(*m_api, m_store);

    QPointer self(this);
    // The fonts load while the secret service is asked for the settings, an answer that leaves
    // this thread waiting, and while the first frame, which lays out no text, is built and
    // painted; the toolkit's font database is locked meanwhile, so that frame must not touch it.
    m_fonts = std::jthread([load = m_loadFonts, in = &m_fontsIn] {
        load();
        QMetaObject::invokeMethod(in, &Latch::open, Qt::QueuedConnection);
    });
    co_await m_preferences->load();
    if (!self)
        co_return;

    ShellSeams seams;
    seams.release = std::make_shared<ServerRelease>();
    seams.notes = std::make_shared<ServerNotes>();
    seams.clips = std::make_shared<FetchedParts>(
        std::make_unique<Clips>(std::make_unique<MediaAudio>(), assetsFolder(), QDir::tempPath()));
    if (m_host && m_hostCalls)
        m_keys = std::make_unique<VoiceKeysHook>(*m_host, *m_hostCalls);
    // Without the media module the app runs without voice.
    const QString modules = appFolder();
    if (ModuleRoomFactory::installedIn(modules)) {
        // The host's capture denoiser is configured through its channel when there is a host.
        std::shared_ptr<const Denoise> denoise;
        std::shared_ptr<HostMic> mic;
        if (m_host) {
            denoise = std::make_shared<const Denoise>(*m_host);
            mic = std::make_shared<HostMic>(*m_host);
        }
        seams.voice = std::make_shared<MediaVoiceMaker>(std::make_shared<ModuleRoomFactory>(modules),
                                                        denoise, m_keys.get(), mic,
                                                        std::make_shared<ModuleRelay>(modules));
    }
    if (m_host)
        seams.startup = std::make_shared<const Startup>(*m_host);
    seams.host = m_host;
    QPointer view = new TarvolinApp(*m_session, *m_preferences, *m_desktop, std::move(seams),
                                    m_window.get(), TarvolinApp::Fonts::Coming);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(QMargins());
    layout->addWidget(view);
    FirstFrame frame(m_window.get());
    if (m_startsMinimized)
        m_window->showMinimized();
    else
        m_window->show();
    co_await frame.painted();
    if (!self)
        co_return;

    // Whatever follows lays out text: the title, the page of the restore's outcome.
    co_await m_fontsIn.wait();
    if (!self)
        co_return;
    if (view)
        view->fontsLoaded();
    co_await m_session->restore();
}

} // namespace tarvolin
