// A secure store that keeps its texts in memory only: for tests, and where the system offers no
// store.
#pragma once

#include "platform/secure_store.h"

namespace tarvolin {

class MemorySecureStore : public SecureStore
{
public:
    MemorySecureStore() = default;
    explicit MemorySecureStore(QHash<QString, QString> values) : m_values(std::move(values)) {}

    QCoro::Task<QHash<QString, QString>> readAll() override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // What is stored right now.
    const QHash<QString, QString> &values() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

} // namespace tarvolin
