/*
 * Finds the process id behind the active X11 window, over a connection opened for this one call.
 * The root window's property names the active window, and a property of that window names its
 * process; cardinalOf() reads both. A failure at any step gives 0.
 */
#include "host/linux/proc_processes.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvolin::host {

namespace {

xcb_atom_t atomNamed(xcb_connection_t *x, const char *name)
{
    // The 1 asks for existing atoms only, so a name unknown to the server yields none instead of
    // being created.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(x, 1, std::uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first 32-bit value of a window's property; 0 when it has none.
std::uint32_t cardinalOf(xcb_connection_t *x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return 0;
    const xcb_get_property_cookie_t cookie = xcb_get_property(x, 0, window, property, type, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, cookie, nullptr), &std::free);
    // The request asks for one 32-bit unit, while this length is in bytes, hence 4. A property of
    // another type comes back without data.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

} // namespace

std::uint32_t activeWindowPid()
{
    if (!std::getenv("DISPLAY"))
        return 0;
    // xcb_connect() returns a connection object even when it fails, so the error is asked for
    // separately and the object is released either way.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                        &xcb_disconnect);
    if (xcb_connection_has_error(x.get()))
        return 0;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
    if (!screen)
        return 0;
    const xcb_window_t active =
        cardinalOf(x.get(), screen->root, atomNamed(x.get(), "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active == XCB_WINDOW_NONE)
        return 0;
    return cardinalOf(x.get(), active, atomNamed(x.get(), "_NET_WM_PID"), XCB_ATOM_CARDINAL);
}

} // namespace tarvolin::host
