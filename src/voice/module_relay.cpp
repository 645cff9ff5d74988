#include "voice/module_relay.h"

#include "voice/media_module.h"
#include "voice/module_room_factory.h"

namespace tarvolin {

ModuleRelay::ModuleRelay(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder)) {}

// The module's relay goes while its code is still loaded: the library is never unloaded.
ModuleRelay::~ModuleRelay() = default;

QCoro::Task<LoopbackTickets> ModuleRelay::open()
{
    if (!m_relay) {
        m_module.setFileName(modulePath(m_moduleFolder, kLoopbackModule));
        const auto make = reinterpret_cast<MakeLoopbackRelay>(m_module.resolve(kMakeLoopbackRelay));
        if (!make)
            throw MediaError("no loop-back module: " + m_module.errorString().toStdString());
        m_relay.reset(make());
    }
    co_return co_await m_relay->open();
}

} // namespace tarvolin
