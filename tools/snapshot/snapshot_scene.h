// What one picture of a screen is made in: its look and language in force, and a signed-out app
// (settings, REST client, session) whose server cannot be reached.
#pragma once

#include "design_system/theme.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tarvolin {

class Api;
class DesktopSettings;
class MemorySecureStore;
class Preferences;
class Session;

class SnapshotScene
{
public:
    // `language` is "en" or "ru".
    SnapshotScene(Brightness brightness, const QString &language);
    ~SnapshotScene();

    MemorySecureStore &store() { return *m_store; }
    Preferences &preferences() { return *m_preferences; }
    Session &session() { return *m_session; }
    // Asks for no motion, so that every picture shows the end of its animations.
    DesktopSettings &desktop() { return *m_desktop; }

    // Runs the event loop until `done` holds; false when it still does not after `timeoutMs`.
    static bool settle(const std::function<bool()> &done, int timeoutMs = 3000);

private:
    QTemporaryDir m_folder;
    std::shared_ptr<MemorySecureStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<DesktopSettings> m_desktop;
};

} // namespace tarvolin
