// A stand-in for the media client's library file: its four entry points, each passed on to the
// program that loads it, which defines the fake (the program exports its names).
#include <cstddef>
#include <cstdint>

using Callback = void (*)(const std::uint8_t *data, std::size_t size);

extern "C" {
void fake_media_initialize(Callback callback);
std::uint64_t fake_media_request(const std::uint8_t *data, std::size_t size,
                                 const std::uint8_t **response, std::size_t *responseSize);
bool fake_media_drop_handle(std::uint64_t handle);
void fake_media_dispose();

__attribute__((visibility("default"))) void livekit_ffi_initialize(Callback callback, bool,
                                                                   const char *, const char *)
{
    fake_media_initialize(callback);
}

__attribute__((visibility("default"))) std::uint64_t
livekit_ffi_request(const std::uint8_t *data, std::size_t size, const std::uint8_t **response,
                    std::size_t *responseSize)
{
    return fake_media_request(data, size, response, responseSize);
}

__attribute__((visibility("default"))) bool livekit_ffi_drop_handle(std::uint64_t handle)
{
    return fake_media_drop_handle(handle);
}

__attribute__((visibility("default"))) void livekit_ffi_dispose()
{
    fake_media_dispose();
}
}
