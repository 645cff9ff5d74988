/*
 * Reads pixels over the connection Qt already holds. A grab is one or two round trips: the
 * drawable's size when no area is given, then the image, checked and copied into a QImage.
 * Failures come back as null pictures, never as exceptions from XCB.
 */
#include "voice/ffi/x11_grab.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tarvolin {

xcb_connection_t *x11Connection()
{
    // `qGuiApp` is a plain cast, wrong under a core application: ask what the application is.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Null when Qt runs on another platform than X11.
    auto *x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

quint32 x11Root(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

QImage x11Grab(xcb_connection_t *connection, quint32 drawable, QRect area)
{
    if (!connection)
        return {};
    if (area.isEmpty()) {
        // XCB allocates replies with malloc and leaves them to the caller, hence free. The null
        // error argument discards the error, so a failure shows as a missing reply.
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, drawable), nullptr),
            &std::free);
        if (!geometry)
            return {};
        area = QRect(0, 0, geometry->width, geometry->height);
    }
    // The server refuses a rectangle that is not wholly inside the drawable, for instance when the
    // window shrank after its size was read; ~0U asks for all planes.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable,
                                          std::int16_t(area.x()), std::int16_t(area.y()),
                                          std::uint16_t(area.width()),
                                          std::uint16_t(area.height()), ~0U),
                            nullptr),
        &std::free);
    if (!image || (image->depth != 24 && image->depth != 32))
        return {};
    const qsizetype stride = qsizetype(area.width()) * 4;
    // Keeps QImage from reading past the reply: 1920x1080 needs 7680 * 1080 = 8294400 bytes. The
    // copy below is needed because the reply is freed on return.
    if (xcb_get_image_data_length(image.get()) < stride * area.height())
        return {};
    // 24 and 32 bits deep both come as 32-bit pixels in the server's order, ours on x86.
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(), stride,
                  QImage::Format_RGB32)
        .copy();
}

} // namespace tarvolin
