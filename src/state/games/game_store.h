// The store's game members: the account's catalog and running-game watch, each made on first
// use and disposed with the store, and the account's game commands (hiding a game name, pinning a
// game on the profile). Views listen to the catalog's and the watch's own signals.
#pragma once

#include "api/task_scope.h"
#include "channels/messenger.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tarvolin {

class GameData;
class GameWatch;
class GameWatchService;
class Workspace;

class GameStore : public QObject
{
    Q_OBJECT

public:
    // `host` carries the host's channels and outlives the store; none: no host answers.
    GameStore(Workspace &root, Messenger *host);
    ~GameStore() override;

    GameData &catalog();
    GameWatch &watch();
    // What the store's root calls on READY and after a privacy change, forwarded to the watch.
    std::unique_ptr<GameWatchService> watchService();

    // Hides or shows a game name in the reports, then looks again without waiting.
    void hideGame(const QString &name, bool hidden);
    // Pins or unpins the game on the profile, then reads the account again. A failed pin or unpin
    // reaches the caller and changes nothing; once it went through, a failed read of the account
    // shows the change on the account held and reads it again later, without a failure.
    [[nodiscard]] QCoro::Task<> pinGame(QString gameId, bool add);
    // A detection pass, not waited for.
    void look();

    // Closes the catalog and disposes the watch.
    void dispose();

private:
    QCoro::Task<> readMe();

    Workspace &m_root;
    Messenger m_noHost;   // answers nothing, for a run without the host
    Messenger &m_host;
    bool m_disposed = false;
    std::unique_ptr<GameData> m_catalog;
    std::unique_ptr<GameWatch> m_watch;
    TaskScope m_tasks;
};

} // namespace tarvolin
