// What the host reads from files it does not own, on arbitrary bytes: a library's import table,
// a Steam manifest and a store's marker file, and the text conversions of their names. Each gives
// a result or nothing, never a read outside the bytes; a slot found lies inside them, and an id
// found has the store's form. The first byte picks the reader.
#include "fuzz_support.h"

#include "host/services/game_scan.h"
#include "host/services/host_text.h"
#include "host/services/pe_imports.h"

#include <algorithm>
#include <cstring>
#include <span>

using namespace tarvolin;

namespace {

bool isStoreIdByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

void importWalk(std::span<const std::byte> image, host::PeLayout layout)
{
    if (const std::optional<std::size_t> slot = host::importSlotOffset(image, layout, "ole32.dll", "CoCreateInstance"))
        fuzz::require(*slot + 8 <= image.size(), "an import slot outside the image");
}

void marker(std::string_view bytes)
{
    for (const char *path : {"C:\\g\\goggame-1.info", "C:\\g\\.egstore\\a.mancpn", "C:\\g\\MicrosoftGame.config"}) {
        if (const std::optional<host::StoreRef> ref = host::markerStoreRef(path, bytes)) {
            fuzz::require(!ref->externalId.empty() && ref->externalId.size() <= 64, "a store id of the wrong length");
            fuzz::require(std::all_of(ref->externalId.begin(), ref->externalId.end(), isStoreIdByte),
                          "a store id with a byte it may not hold");
        }
    }
}

void texts(std::string_view bytes)
{
    const std::u16string units = host::utf16FromUtf8(bytes);
    if (!units.empty() && units.size() <= host::kMaxConvertedUnits)
        fuzz::require(host::utf8FromUtf16(units) == bytes, "UTF-8 does not come back from UTF-16");
    std::u16string raw((bytes.size() + 1) / 2, u'\0');
    std::memcpy(raw.data(), bytes.data(), bytes.size());
    const std::string utf8 = host::utf8FromUtf16(raw);
    if (!utf8.empty())
        fuzz::require(host::utf16FromUtf8(utf8) == raw, "UTF-16 does not come back from UTF-8");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::byte> rest(reinterpret_cast<const std::byte *>(data) + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        importWalk(rest, host::PeLayout::File);
        break;
    case 1:
        importWalk(rest, host::PeLayout::Mapped);
        break;
    case 2:
        host::manifestInstallDir(text);
        host::manifestAppId(text);
        break;
    case 3:
        marker(text);
        break;
    default:
        texts(text);
        break;
    }
    return 0;
}
