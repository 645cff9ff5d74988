// Writes the screen of $DISPLAY to standard output as one binary PPM, read in a single request, so
// the picture is what the screen shows. xwd reads a screen whose windows have colour maps of their
// own window by window, and leaves a popup over a window of the same program black.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

int refuse(const char *why)
{
    std::fprintf(stderr, "screen_grab: %s\n", why);
    return 1;
}

} // namespace

int main()
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                                 &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return refuse("no display");
    const xcb_setup_t *setup = xcb_get_setup(connection.get());
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    int bitsPerPixel = 0;
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == screen->root_depth)
            bitsPerPixel = format.data->bits_per_pixel;
    }
    // The virtual displays of the tests are 24 bits deep, four bytes a pixel.
    if (screen->root_depth != 24 || bitsPerPixel != 32)
        return refuse("only a 24-bit screen of 32-bit pixels is read");

    const std::uint16_t width = screen->width_in_pixels;
    const std::uint16_t height = screen->height_in_pixels;
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, width, height, ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < int(width) * height * 4)
        return refuse("the screen could not be read");

    const std::uint8_t *pixels = xcb_get_image_data(image.get());
    const bool leastFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::printf("P6\n%u %u\n255\n", unsigned(width), unsigned(height));
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t *pixel = pixels + (y * width + x) * 4;
            std::uint8_t *out = &row[x * 3];
            out[0] = leastFirst ? pixel[2] : pixel[1];
            out[1] = leastFirst ? pixel[1] : pixel[2];
            out[2] = leastFirst ? pixel[0] : pixel[3];
        }
        if (std::fwrite(row.data(), 1, row.size(), stdout) != row.size())
            return refuse("the picture could not be written");
    }
    return 0;
}
