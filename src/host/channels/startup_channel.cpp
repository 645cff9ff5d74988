/*
 * Answers "get" and "set" for launch at sign-in, both with a map of the state that LaunchAtSignIn
 * returns, so the app learns what a "set" led to and not just what it asked for.
 */
#include "host/channels/startup_channel.h"

#include "host/channels/host_calls.h"

namespace tarvolin::host {

namespace {

ChannelValue stateValue(const LaunchState &state)
{
    return ChannelValue::Map{{"on", state.on}, {"minimized", state.minimized}};
}

} // namespace

StartupChannel::StartupChannel(Messenger &messenger, LaunchAtSignIn &launch)
    : m_launch(launch), m_channel(QStringLiteral("tarvolin/startup"), messenger)
{
    answerInline(m_channel, [this](const QString &method, const ChannelValue &arguments) {
        return answer(method, arguments);
    });
}

MethodAnswer StartupChannel::answer(const QString &method, const ChannelValue &arguments)
{
    if (method == u"get")
        return MethodAnswer::success(stateValue(m_launch.state()));
    if (method == u"set") {
        // A missing key reads as false, so a "set" without "on" asks for the launch to be turned
        // off.
        const bool minimized = boolArgument(arguments, "minimized", false);
        const bool on = boolArgument(arguments, "on", false);
        return MethodAnswer::success(stateValue(m_launch.set(on, minimized)));
    }
    return MethodAnswer::notImplemented();
}

} // namespace tarvolin::host
