// Picture decoding on arbitrary bytes: the GIF frame walk and the guarded decode either give a
// picture within the side limit or nothing. The first byte picks the width to scale down to.
#include "fuzz_support.h"

#include "ui/common/safe_picture.h"

using namespace tarvolin;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start(fuzz::App::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    const int maxWidth = data[0] < 128 ? 0 : data[0] - 100;
    if (const std::optional<QSize> canvas = gifCanvas(bytes))
        fuzz::require(canvas->width() >= 0 && canvas->height() >= 0, "a GIF canvas of negative size");
    const std::optional<DecodedPicture> picture = decodePicture(bytes, maxWidth);
    if (!picture)
        return 0;
    const QSize shown = picture->image.size();
    fuzz::require(!shown.isEmpty(), "an empty picture given as decoded");
    fuzz::require(shown.width() <= kPictureSideLimit && shown.height() <= kPictureSideLimit,
                  "a picture past the side limit was decoded");
    fuzz::require(maxWidth == 0 || shown.width() <= maxWidth, "a picture wider than asked");
    return 0;
}
