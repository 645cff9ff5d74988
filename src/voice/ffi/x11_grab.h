// Pictures of the X server read straight over its connection, which XCB lets any thread use, so
// that grabbing for the screen share and its thumbnails stays off the UI thread.
#pragma once

#include <QImage>
#include <QRect>

struct xcb_connection_t;

namespace tarvolin {

// The app's own connection to its X server; null when the app is not on one. From the UI thread.
xcb_connection_t *x11Connection();

// The `area` of `drawable` (a window or the root), or all of it for an empty area; null when it
// cannot be read (gone, unmapped, of a form other than 24 or 32 bits a pixel). Any thread.
QImage x11Grab(xcb_connection_t *connection, quint32 drawable, QRect area = {});

// The root window of the connection's first screen.
quint32 x11Root(xcb_connection_t *connection);

} // namespace tarvolin
