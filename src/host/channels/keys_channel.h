// "tarvolin/keys": the app's voice keys while another program is in front. "watch" replaces the
// bindings; the key-downs and key-ups of them are called back to the app as "down" and "up".
#pragma once

#include "channels/method_channel.h"
#include "host/services/global_keys.h"

namespace tarvolin::host {

class KeysChannel
{
public:
    // `host` carries the app's calls, `app` the calls to the app; they and the keyboard outlive
    // the channel. The keyboard's events go to onKey().
    KeysChannel(Messenger &host, Messenger &app, KeyboardWatch &keyboard);

    MethodAnswer answer(const QString &method, const ChannelValue &arguments);
    void onKey(const KeyEvent &event) { m_keys.onKey(event); }

    // The bindings of a "watch" argument; elements without a text id or a 32-bit "vk" are left out.
    static std::vector<KeyBinding> bindingsOf(const ChannelValue &list);

private:
    MethodChannel m_channel;
    MethodChannel m_app;
    GlobalKeys m_keys;
};

} // namespace tarvolin::host
