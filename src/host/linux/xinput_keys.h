// The global keys under X11: the server's raw key events of every program, read on this thread;
// only the watched keys are looked at, every other key is dropped unread.
#pragma once

#include "host/services/global_keys.h"

#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

struct xcb_connection_t;

namespace tarvolin::host {

class XinputKeys : public KeyboardWatch
{
public:
    using Deliver = std::function<void(const KeyEvent &event)>;

    explicit XinputKeys(Deliver deliver);
    ~XinputKeys() override;

    // False without an X server that has the input extension 2.0 (a Wayland session without
    // one, or no display at all).
    bool watch(const std::vector<int> &vks) override;

private:
    bool connect();
    void disconnect();
    void read();
    KeyEvent eventOf(int vk, bool down);

    Deliver m_deliver;
    xcb_connection_t *m_x = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_opcode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<std::uint32_t, int> m_watched;   // X key code → virtual-key code
};

// The X key code of a virtual-key code of the voice key table; 0 for another.
std::uint32_t xKeyCodeOf(int vk);

} // namespace tarvolin::host
