// The app's side of the host's global keys: sends the bindings that should work while another
// program is in front, and reports the host's key-downs and key-ups of them. One per process.
#pragma once

#include "channels/method_channel.h"
#include "state/keys/voice_keys.h"

#include <QMap>
#include <QObject>

#include <QCoroTask>

namespace tarvolin {

class VoiceKeysHook : public QObject
{
    Q_OBJECT

public:
    // Set while a binding editor listens for a key: the engine then ignores every voice key, from
    // the window and from the host.
    static inline bool capturing = false;

    // `host` carries the app's calls to the host, `calls` the host's calls to the app; both
    // outlive the hook.
    VoiceKeysHook(Messenger &host, Messenger &calls, QObject *parent = nullptr);

    // What the host is asked to watch: bindings with a virtual-key code, and of the actions other
    // than talk only those that type nothing, so typing in another program toggles nothing.
    static ChannelValue::List watchList(const QMap<VoiceKey, Hotkey> &bindings);

    // Sends the watch list; ends when the host has answered, and never fails: a host without the
    // channel is left alone, other failures are logged.
    QCoro::Task<> watch(QMap<VoiceKey, Hotkey> bindings);

Q_SIGNALS:
    // A key-down or key-up of a watched binding, told by the host.
    void key(bool down, VoiceKey action);

private:
    MethodChannel m_host;
    MethodChannel m_calls;
};

} // namespace tarvolin
