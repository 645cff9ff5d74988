/*
 * Puts one theme, language and reduced motion in force for the process, and builds a signed-out
 * app on an in-memory store and a temporary folder. The static settle pumps the event loop, so
 * asynchronous work goes on while its caller waits.
 */
#include "snapshot_scene.h"

#include "api/api.h"
#include "app/desktop_settings.h"
#include "design_system/fonts.h"
#include "design_system/motion.h"
#include "l10n/active_language.h"
#include "platform/memory_secure_store.h"
#include "state/preferences/preferences.h"
#include "state/session/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <chrono>

namespace tarvolin {

using namespace std::chrono_literals;

namespace {

// A loopback port that was free a moment ago: nothing answers there.
QUrl unreachableAddress()
{
    // Listening without a port number lets the system pick a free one. The probe closes on return,
    // once its port is in the address.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
}

} // namespace

SnapshotScene::SnapshotScene(Brightness brightness, const QString &language)
    : m_store(std::make_shared<MemorySecureStore>()),
      m_preferences(std::make_unique<Preferences>(m_store, m_folder.path())),
      m_api(std::make_unique<Api>(unreachableAddress(), std::nullopt)),
      m_session(std::make_unique<Session>(*m_api, m_store)),
      m_desktop(std::make_unique<DesktopSettings>(
          DesktopSettings::Values{.brightness = brightness, .reducesMotion = true}))
{
    m_api->setLimits({.head = 1s, .upload = 1s, .route = 1s});
    m_preferences->setTheme(brightness == Brightness::Dark ? ThemeMode::Dark : ThemeMode::Light);
    m_preferences->setLocale(QLocale(language));
    // Screens made without the root view find the same look and language in force.
    motion::setReduced(true);
    loadAppFonts();
    TarvolinTheme::apply(TarvolinTheme::build(brightness), false);
    ActiveLanguage::instance().setStoredLocale(language);
}

SnapshotScene::~SnapshotScene() = default;

bool SnapshotScene::settle(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // running any events, even with a timeout of 0. The clock is read only between rounds, so
        // a slow event handler can overrun the limit.
        if (clock.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace tarvolin
