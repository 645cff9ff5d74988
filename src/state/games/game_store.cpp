/*
 * Makes the account's game catalog and watch when first asked for and runs the game commands on
 * them. Passes and the late read of the account run in one task scope, which dispose() cancels
 * before it shuts down whichever of the two parts exist. After a wait, the coroutines check that
 * the store still lives and is not disposed before they touch it.
 */
#include "state/games/game_store.h"

#include "api/api.h"
#include "api/errors.h"
#include "api/models/me.h"
#include "api/routes.h"
#include "state/games/game_data.h"
#include "state/games/game_watch.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/workspace.h"

#include <QPointer>

namespace tarvolin {

namespace {

// Holds the store by reference, so the store must outlive it.
class StoreWatch : public GameWatchService
{
public:
    explicit StoreWatch(GameStore &store) : m_store(store) {}
    void start() override { m_store.watch().start(); }
    void look() override { m_store.look(); }
    void dispose() override {}   // the game store disposes the watch itself

private:
    GameStore &m_store;
};

} // namespace

GameStore::GameStore(Workspace &root, Messenger *host)
    : m_root(root), m_host(host ? *host : m_noHost)
{
}

GameStore::~GameStore()
{
    dispose();
}

GameData &GameStore::catalog()
{
    if (!m_catalog)
        m_catalog = std::make_unique<GameData>(m_root.api(), SystemGameClock::instance());
    return *m_catalog;
}

// The watch keeps a reference to the catalog, so m_catalog is declared before m_watch and
// destroyed after it. A watch made after dispose() is disposed at once, and its start() and look()
// then do nothing.
GameWatch &GameStore::watch()
{
    if (!m_watch) {
        const Account &account = m_root.account();
        m_watch = std::make_unique<GameWatch>(
            m_root.api(), m_root.preferences(), [&account] { return account.me().showGame; },
            catalog(), [&account] { return account.me().recordPlay; }, m_host);
        if (m_disposed)
            m_watch->dispose();
    }
    return *m_watch;
}

std::unique_ptr<GameWatchService> GameStore::watchService()
{
    return std::make_unique<StoreWatch>(*this);
}

void GameStore::look()
{
    if (m_disposed)
        return;
    m_tasks.start([this] { return watch().look(); }, QStringLiteral("games: pass"));
}

// The preference is set first because the pass reads the hidden names when it decides what to
// report.
void GameStore::hideGame(const QString &name, bool hidden)
{
    m_root.preferences().setGameHidden(name, hidden);
    m_root.services().games->look();
}

QCoro::Task<> GameStore::pinGame(QString gameId, bool add)
{
    QPointer self(this);
    if (add)
        co_await catalog().pin(gameId);
    else
        co_await catalog().unpin(gameId);
    if (!self || m_disposed)
        co_return;
    // The change is saved: a failed read of the account must not report it as failed, or a retry
    // would pin or unpin a second time. The account shows the change at once and is read later.
    try {
        const JsonValue answer = co_await m_root.api().get(routes::me());
        if (!self || m_disposed)
            co_return;
        m_root.account().take(Me::fromJson(answer));
        co_return;
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
    }
    if (!self || m_disposed)
        co_return;
    Me me = m_root.account().me();
    // Removing before appending keeps the id single: pinning 5 on a list of 5, 7 gives 7, 5.
    me.games.removeAll(gameId);
    if (add)
        me.games.append(gameId);
    m_root.account().take(std::move(me));
    m_tasks.start([this] { return readMe(); }, QStringLiteral("games: account after a pin"));
}

QCoro::Task<> GameStore::readMe()
{
    QPointer self(this);
    const JsonValue answer = co_await m_root.api().get(routes::me());
    if (!self || m_disposed)
        co_return;
    m_root.account().take(Me::fromJson(answer));
}

void GameStore::dispose()
{
    if (m_disposed)
        return;
    // Set before the tasks are cancelled, so a coroutine that still resumes stops at its check.
    m_disposed = true;
    m_tasks.cancelAll();
    if (m_catalog)
        m_catalog->close();
    if (m_watch)
        m_watch->dispose();
}

} // namespace tarvolin
