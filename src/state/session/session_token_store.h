// Stores the session's token without letting a keyring that never answers (a prompt nobody
// sees, a wedged service) hold the sign-in up: past the limit the write goes on alone.
#pragma once

#include "platform/secure_store.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvolin {

// Writes `token` under `key`; true once stored, false when the store refused it or has not
// finished within `limit`. A write past the limit still runs to its end, keeping `store` alive.
QCoro::Task<bool> storeToken(std::shared_ptr<SecureStore> store, QString key, QString token,
                             std::chrono::milliseconds limit);

namespace detail {
// The end of one write, told to whoever still waits for it.
class TokenWrite : public QObject
{
    Q_OBJECT

public:
    std::optional<bool> stored;   // set once the write has ended

Q_SIGNALS:
    void ended();
};
} // namespace detail

} // namespace tarvolin
