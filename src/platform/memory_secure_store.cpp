#include "platform/memory_secure_store.h"

namespace tarvolin {

QCoro::Task<QHash<QString, QString>> MemorySecureStore::readAll()
{
    // A copy on purpose: QCoro 0.8 moves from an lvalue given to co_return.
    QHash<QString, QString> values = m_values;
    co_return values;
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

} // namespace tarvolin
