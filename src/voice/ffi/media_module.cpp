// The media module's one entry: a room on the media client's library.
#include "voice/media_module.h"
#include "voice/ffi/capture_post_processing.h"
#include "voice/ffi/ffi_library.h"
#include "voice/ffi/ffi_room.h"

namespace tarvolin {

// Once made, the room belongs to the caller. A MediaError turns into null plus its text in
// `error`, which must point to a string and stays untouched on success.
extern "C" MediaRoom *tarvolinMakeMediaRoom(QString *error)
{
    try {
        return new FfiRoom(FfiClient::acquire());
    } catch (const MediaError &failure) {
        *error = QString::fromUtf8(failure.what());
        return nullptr;
    }
}

// Asks for the library's entry points without making a room, so a MediaError raised there is told
// before one is wanted.
extern "C" bool tarvolinPrepareMedia(QString *error)
{
    try {
        ffi_library::entryPoints();
        return true;
    } catch (const MediaError &failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
}

extern "C" void tarvolinSetCapturePostProcessing(CaptureProcessing *stage)
{
    setCapturePostProcessing(stage);
}

} // namespace tarvolin
