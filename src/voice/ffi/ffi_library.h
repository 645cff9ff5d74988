// The media client's library in this process: found and loaded on first use, never unloaded.
#pragma once

#include "voice/ffi/ffi_loader.h"

namespace tarvolin {

namespace ffi_library {

// The entry points; loads the library on the first call. Throws MediaError when it cannot.
const FfiEntryPoints &entryPoints();

// The file looked for: TARVOLIN_MEDIA_CLIENT when set, else the pinned file beside this code.
std::filesystem::path libraryFile();
// The stand-in for the N-API names, beside this code (none on Windows).
std::filesystem::path shimFile();

} // namespace ffi_library

} // namespace tarvolin
