/*
 * Builds the window list by asking the X server one property at a time. clientList() gives the
 * ids, from the window manager or else from the root's children, and x11Windows() reads a title
 * for each. Requests that fail give empty values, so a window that closes midway drops out of the
 * list instead of failing it.
 */
#include "voice/ffi/x11_windows.h"

#include "voice/ffi/x11_grab.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvolin {

namespace {

template<typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Lets the reply's type be deduced, so each call site gets a pointer that frees itself.
template<typename Reply>
Owned<Reply> owned(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks for an existing atom without making one; a name no program has used gives
    // XCB_ATOM_NONE, which property() answers with nothing.
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                    xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    // The length counts units of four bytes, so up to 16384 bytes are read: 4096 window ids, with
    // the rest cut off.
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    // No type means the window has no such property. One of another type than asked comes with no
    // data and gives an empty array too.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<xcb_window_t> clientList(xcb_connection_t *connection, xcb_window_t root)
{
    QList<xcb_window_t> windows;
    const QByteArray listed =
        property(connection, root, atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    // Takes whole ids only: 10 bytes give two, and the last 2 are left. They are copied out
    // because the bytes need not be aligned for a 32-bit read.
    for (qsizetype at = 0; at + qsizetype(sizeof(xcb_window_t)) <= listed.size();
         at += sizeof(xcb_window_t)) {
        xcb_window_t window = 0;
        std::memcpy(&window, listed.constData() + at, sizeof(window));
        windows << window;
    }
    if (!windows.isEmpty())
        return windows;
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = owned(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr));
        // Windows with override_redirect, such as menus and tooltips, bypass the window manager,
        // and unmapped ones have no picture to read.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && !attributes->override_redirect)
            windows << children[i];
    }
    return windows;
}

} // namespace

QList<X11Window> x11Windows()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
    QList<X11Window> out;
    for (const xcb_window_t window : clientList(connection, screen->root)) {
        // The UTF-8 title is preferred; the older WM_NAME of type STRING is Latin-1 and is decoded
        // as such.
        QString name = QString::fromUtf8(property(connection, window, netName, utf8));
        if (name.isEmpty())
            name = QString::fromLatin1(
                property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        if (!name.isEmpty())
            out << X11Window{window, name};
    }
    return out;
}

} // namespace tarvolin
