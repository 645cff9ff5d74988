// The operating system's private store of texts by key, where the settings and the session token
// live. Every operation completes later; a failure is thrown as SecureStoreError.
#pragma once

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

namespace tarvolin {

class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class SecureStore
{
public:
    virtual ~SecureStore();

    // Every stored text by its key, read in one go.
    virtual QCoro::Task<QHash<QString, QString>> readAll() = 0;
    // Stores `value` under `key`, replacing what was there.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Deletes `key`; deleting a key that is not stored is no error.
    virtual QCoro::Task<> remove(QString key) = 0;

    // The store of this system; where it cannot be reached, one that forgets everything when the
    // program ends.
    static std::shared_ptr<SecureStore> platform();
};

} // namespace tarvolin
