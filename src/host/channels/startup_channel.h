// "tarvolin/startup": reads and changes launch at sign-in; every answer is read back from the
// system's record.
#pragma once

#include "channels/method_channel.h"
#include "host/services/launch_at_sign_in.h"

namespace tarvolin::host {

class StartupChannel
{
public:
    // Both outlive the channel.
    StartupChannel(Messenger &messenger, LaunchAtSignIn &launch);

    MethodAnswer answer(const QString &method, const ChannelValue &arguments);

private:
    LaunchAtSignIn &m_launch;
    MethodChannel m_channel;
};

} // namespace tarvolin::host
