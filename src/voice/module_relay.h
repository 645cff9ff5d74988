// The microphone check's loop-back relay from the loop-back module, loaded at the first check so
// that nothing of it runs before.
#pragma once

#include "voice/loopback.h"

#include <QLibrary>
#include <QString>

#include <memory>

namespace tarvolin {

class ModuleRelay : public LoopbackRelay
{
public:
    // The module is looked for in `moduleFolder`.
    explicit ModuleRelay(QString moduleFolder);
    ~ModuleRelay() override;

    // Fails with MediaError when the module cannot be loaded, or as its relay fails.
    QCoro::Task<LoopbackTickets> open() override;

private:
    const QString m_moduleFolder;
    QLibrary m_module;
    std::unique_ptr<LoopbackRelay> m_relay;
};

} // namespace tarvolin
