#include "voice/ffi/ffi_library.h"

#include "voice/media_room.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace tarvolin {

namespace {

// The folder of the file this code was loaded from: the media module, or a test linked with it.
std::filesystem::path ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&ownFolder), &info) || !info.dli_fname)
        return {};
    return std::filesystem::absolute(info.dli_fname).parent_path();
}

} // namespace

namespace ffi_library {

std::filesystem::path libraryFile()
{
    if (const char *file = std::getenv("TARVOLIN_MEDIA_CLIENT"); file && *file)
        return file;
    return ownFolder() / "rtc-node.linux-x64-gnu.node";
}

std::filesystem::path shimFile()
{
    return ownFolder() / "libtarvolin_napi_shim.so";
}

const FfiEntryPoints &entryPoints()
{
    static std::once_flag once;
    static std::optional<FfiEntryPoints> entries;
    static std::string error;
    std::call_once(once, [] { entries = loadFfiEntryPoints(libraryFile(), shimFile(), error); });
    if (!entries)
        throw MediaError("the media client could not be loaded: " + error);
    return *entries;
}

} // namespace ffi_library

} // namespace tarvolin
