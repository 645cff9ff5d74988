#include "state/session/startup.h"

namespace tarvolin {

Startup::Startup(Messenger &messenger)
    : m_channel(QStringLiteral("tarvolin/startup"), messenger)
{
}

QCoro::Task<LaunchState> Startup::read() const
{
    return answer(m_channel.invoke(QStringLiteral("get")));
}

QCoro::Task<LaunchState> Startup::set(bool minimized, bool on) const
{
    // The order of the keys is part of the call.
    const ChannelValue::Map state{{"on", on}, {"minimized", minimized}};
    return answer(m_channel.invoke(QStringLiteral("set"), state));
}

// A host that answers nothing reads as launch off, with the minimised start on.
QCoro::Task<LaunchState> Startup::answer(QCoro::Task<ChannelValue> call)
{
    const ChannelValue state = co_await std::move(call);
    co_return LaunchState{state["minimized"].flagOr(true), state["on"].flagOr(false)};
}

} // namespace tarvolin
