// What start-up makes and the app keeps for its whole run: the window, the settings, the REST
// client, the session and the thread that loads the fonts. That thread is waited for first, then
// the window goes, since its screens use the rest.
#pragma once

#include "state/latch.h"

#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <thread>

class QWidget;

namespace tarvolin {

class Api;
class DesktopSettings;
class Messenger;
class Preferences;
class SecureStore;
class Session;
class VoiceKeysHook;

class AppObjects : public QObject
{
public:
    AppObjects(std::shared_ptr<SecureStore> store, std::unique_ptr<DesktopSettings> desktop,
               QObject *parent = nullptr);
    ~AppObjects() override;

    // Sets up the window, makes the settings, the REST client and the session, loads the
    // settings, shows the root view and, once its first frame is painted and the app's fonts are
    // loaded, shows its text and restores the session, in this order. The fonts load on a thread
    // from the start on, as the first frame needs none. Ends when the restore has; the first frame
    // already shows the loaded look and the skeleton.
    QCoro::Task<> start();

    // Ends the run in order while the event loop still turns: the window goes, and with it the
    // shell, which stores what waits on a timer (the drafts); then the secure store is given a
    // moment to take those last writes.
    void finish();

    // Set before start(): the host's channels (none leaves out what needs the host), and whether
    // the window first shows minimised.
    void setHost(Messenger *channels, Messenger *calls, bool startsMinimized)
    {
        m_host = channels;
        m_hostCalls = calls;
        m_startsMinimized = startsMinimized;
    }

    // Set before start(): what loads the fonts on their thread; loadAppFonts unless a test holds
    // them back.
    void setFontLoader(std::function<void()> load) { m_loadFonts = std::move(load); }

    // None before start().
    QWidget *window() const { return m_window.get(); }

private:
    std::shared_ptr<SecureStore> m_store;
    std::unique_ptr<DesktopSettings> m_desktop;
    Messenger *m_host = nullptr;
    Messenger *m_hostCalls = nullptr;
    bool m_startsMinimized = false;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<VoiceKeysHook> m_keys;
    std::unique_ptr<QWidget> m_window;
    std::function<void()> m_loadFonts;
    Latch m_fontsIn;
    std::jthread m_fonts;   // joined first, before the latch it opens goes
};

} // namespace tarvolin
