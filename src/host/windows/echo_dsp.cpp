/*
 * Swaps one entry in a loaded module's import table so that its object creation runs through a
 * filter. refuseEchoDsp bounds the mapped image by its headers, finds the slot, keeps the old
 * pointer in previousCreate and writes refusingCoCreateInstance over it. The module's later calls
 * through that slot land in the filter.
 */
#include "host/windows/echo_dsp.h"

#include "host/services/pe_imports.h"

#include <atomic>
#include <cstddef>
#include <span>

namespace tarvolin::host {

namespace {

using CreateInstance = HRESULT(WINAPI *)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID *);

std::atomic<CreateInstance> previousCreate = nullptr;
std::atomic<bool> refused = false;

HRESULT WINAPI refusingCoCreateInstance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID wanted, LPVOID *object)
{
    if (IsEqualCLSID(type, kVoiceCaptureDsp)) {
        // COM callers expect a null out pointer beside a failure code.
        if (object)
            *object = nullptr;
        return REGDB_E_CLASSNOTREG;
    }
    return previousCreate.load()(type, outer, context, wanted, object);
}

// The library as mapped: its headers say how far the image reaches.
std::span<const std::byte> mappedImage(HMODULE library)
{
    const auto *base = reinterpret_cast<const std::byte *>(library);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return {};
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return {};
    return {base, nt->OptionalHeader.SizeOfImage};
}

} // namespace

bool refuseEchoDsp(HMODULE library)
{
    // A second pass over the same library would save refusingCoCreateInstance as its own
    // predecessor, and forwarded calls would recurse without end.
    if (refused)
        return true;
    if (!library)
        return false;
    const std::span<const std::byte> image = mappedImage(library);
    const std::optional<std::size_t> offset = importSlotOffset(image, PeLayout::Mapped, "ole32.dll", "CoCreateInstance");
    if (!offset)
        return false;
    auto *slot = reinterpret_cast<CreateInstance *>(reinterpret_cast<std::byte *>(library) + *offset);
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    // Saved before the slot changes: another thread may call through the slot at once, and the
    // filter would otherwise load a null pointer.
    previousCreate = *slot;
    *slot = &refusingCoCreateInstance;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    refused = true;
    return true;
}

bool echoDspRefused()
{
    return refused;
}

} // namespace tarvolin::host
