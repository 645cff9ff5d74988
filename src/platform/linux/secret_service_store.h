// The secure store of the Linux desktop: the Secret Service over D-Bus (gnome-keyring, KWallet),
// one item per key in the default collection. Its calls complete on Qt's event loop, which runs
// GLib's main context on Linux.
#pragma once

#include "platform/secure_store.h"

namespace tarvolin {

class SecretServiceStore : public SecureStore
{
public:
    QCoro::Task<QHash<QString, QString>> readAll() override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
};

} // namespace tarvolin
