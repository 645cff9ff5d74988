// A memory store that can be told to fail, as a locked or broken keyring does (or one whose
// password prompt the user cancelled), or to take its time over writes, as one whose prompt
// nobody sees.
#pragma once

#include "platform/memory_secure_store.h"

#include <QCoroTimer>

#include <chrono>
#include <optional>

namespace tarvolin {

class FailableStore : public MemorySecureStore
{
public:
    using MemorySecureStore::MemorySecureStore;

    QCoro::Task<QHash<QString, QString>> readAll() override
    {
        if (failRead)
            throw SecureStoreError("cannot read");
        co_return co_await MemorySecureStore::readAll();
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        if (writeDelay.count() > 0)
            co_await QCoro::sleepFor(writeDelay);
        if (failWrite)
            throw SecureStoreError("cannot write");
        co_await MemorySecureStore::write(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        if (failRemove)
            throw SecureStoreError("cannot delete");
        co_await MemorySecureStore::remove(key);
    }

    std::optional<QString> valueOf(const QString &key) const
    {
        const auto found = values().constFind(key);
        return found == values().cend() ? std::nullopt : std::optional(*found);
    }
    std::optional<QString> token() const { return valueOf(QStringLiteral("tarvolin.session")); }

    bool failRead = false;
    bool failWrite = false;
    bool failRemove = false;
    std::chrono::milliseconds writeDelay{0};
};

} // namespace tarvolin
