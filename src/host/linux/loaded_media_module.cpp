#include "host/linux/loaded_media_module.h"

#include "voice/media_module.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>

namespace tarvolin::host {

namespace {

// The full path of the loaded module, or empty: a module opened by its path answers to that path only.
std::string loadedModulePath()
{
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *found) {
            const std::string_view name(info->dlpi_name);
            const std::string file = "/lib" + std::string(kMediaModule) + ".so";
            if (!name.ends_with(file))
                return 0;
            *static_cast<std::string *>(found) = std::string(name);
            return 1;
        },
        &path);
    return path;
}

} // namespace

bool installInLoadedMediaModule(CaptureProcessing &stage)
{
    const std::string path = loadedModulePath();
    if (path.empty())
        return false;
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return false;
    const auto set = reinterpret_cast<SetCapturePostProcessing>(dlsym(module, kSetCapturePostProcessing));
    if (set)
        set(&stage);
    // The app's own reference keeps the module, which the app never unloads.
    dlclose(module);
    return set != nullptr;
}

} // namespace tarvolin::host
