/*
 * Runs the token write detached and waits for it only up to a limit. The write and the waiter
 * share one TokenWrite, which holds the outcome and signals the end.
 */
#include "state/session/session_token_store.h"

#include "api/detach.h"
#include "state/state_logging.h"

#include <QCoroSignal>

#include <exception>

namespace tarvolin {

namespace {

// Takes its arguments by value: the coroutine may outlive storeToken() and must keep the store and
// the TokenWrite alive itself.
QCoro::Task<> write(std::shared_ptr<SecureStore> store, QString key, QString token,
                    std::shared_ptr<detail::TokenWrite> end)
{
    try {
        co_await store->write(key, token);
        end->stored = true;
    } catch (const std::exception &error) {
        qCWarning(lcSession).noquote() << "the store refused the sign-in:" << error.what();
        end->stored = false;
    } catch (...) {
        qCWarning(lcSession) << "the store refused the sign-in";
        end->stored = false;
    }
    Q_EMIT end->ended();
}

} // namespace

QCoro::Task<bool> storeToken(std::shared_ptr<SecureStore> store, QString key, QString token,
                             std::chrono::milliseconds limit)
{
    auto end = std::make_shared<detail::TokenWrite>();
    detach(write(std::move(store), std::move(key), std::move(token), end),
           QStringLiteral("session: store the sign-in"));
    // A write that finished without suspending has already emitted ended(); waiting for it now
    // would use up the whole limit.
    if (!end->stored)
        co_await qCoro(end.get(), &detail::TokenWrite::ended, limit);
    if (!end->stored) {
        qCWarning(lcSession) << "the store did not answer within" << limit.count() << "ms";
        co_return false;
    }
    co_return *end->stored;
}

} // namespace tarvolin
