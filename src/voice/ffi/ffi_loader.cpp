/*
 * Opens the shim, then the library, and looks up each entry point by name. The platform branches
 * supply the same `open` and `find`, so the loading steps below them are shared. The first step
 * that fails writes `error` and ends the load with nullopt.
 */
#include "ffi_loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tarvolin {

namespace {

#ifdef _WIN32
using Module = HMODULE;

Module open(const std::filesystem::path &path, bool, std::string &error)
{
    Module module = LoadLibraryW(path.wstring().c_str());
    if (!module)
        error = path.string() + ": LoadLibraryW failed with " + std::to_string(GetLastError());
    return module;
}

void *find(Module module, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(module, name));
}
#else
using Module = void *;

Module open(const std::filesystem::path &path, bool global, std::string &error)
{
    // RTLD_NOW makes a function name that cannot be resolved fail here, with a message, and not at
    // its first call in the middle of a session.
    Module module = dlopen(path.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
    if (!module)
        error = dlerror();
    return module;
}

void *find(Module module, const char *name)
{
    return dlsym(module, name);
}
#endif

template<typename Function>
bool resolve(Module module, const char *name, Function &out, std::string &error)
{
    out = reinterpret_cast<Function>(find(module, name));
    if (!out)
        error = std::string("the media client has no ") + name;
    return out != nullptr;
}

} // namespace

std::optional<FfiEntryPoints> loadFfiEntryPoints(const std::filesystem::path &library,
                                                 const std::filesystem::path &shim,
                                                 std::string &error)
{
    // The shim must be open before the library, whose imports are resolved while it loads.
    if (!shim.empty() && !open(shim, true, error))
        return std::nullopt;
    Module module = open(library, false, error);
    if (!module)
        return std::nullopt;
    FfiEntryPoints entries;
    // The chain stops at the first missing name, so `error` tells of that one.
    if (!resolve(module, "livekit_ffi_initialize", entries.initialize, error)
        || !resolve(module, "livekit_ffi_request", entries.request, error)
        || !resolve(module, "livekit_ffi_drop_handle", entries.dropHandle, error)
        || !resolve(module, "livekit_ffi_dispose", entries.dispose, error))
        return std::nullopt;
    return entries;
}

} // namespace tarvolin
