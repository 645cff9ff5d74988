// The app's side of the host's launch-at-sign-in setting: whether the app starts when the user
// signs in, and whether it then starts minimised. The host keeps the setting; this only asks it.
#pragma once

#include "channels/method_channel.h"

#include <QCoroTask>

namespace tarvolin {

struct LaunchState
{
    bool minimized = true;
    bool on = false;

    bool operator==(const LaunchState &) const = default;
};

class Startup
{
public:
    // The messenger outlives this object.
    explicit Startup(Messenger &messenger);

    // A failed call (no handler in the host, an error the host reports) fails the returned task.
    QCoro::Task<LaunchState> read() const;
    // Returns what the host holds after the change, which may differ from what was asked.
    QCoro::Task<LaunchState> set(bool minimized, bool on) const;

private:
    static QCoro::Task<LaunchState> answer(QCoro::Task<ChannelValue> call);

    MethodChannel m_channel;
};

} // namespace tarvolin
