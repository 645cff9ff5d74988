// "tarvolin/mic": the microphone's consent, the default input's name, the Sound panel and the
// report, which is built on a worker thread of its own and answered back on this thread. Without
// a system to ask, every call is not implemented.
#pragma once

#include "channels/method_channel.h"
#include "host/services/mic_system.h"

#include <memory>

namespace tarvolin::host {

class MicChannel
{
public:
    MicChannel(Messenger &messenger, std::shared_ptr<MicSystem> system);

private:
    QCoro::Task<MethodAnswer> answer(QString method, ChannelValue arguments);

    // Shared with the report workers, which may outlive a call's caller.
    std::shared_ptr<MicSystem> m_system;
    MethodChannel m_channel;
};

} // namespace tarvolin::host
