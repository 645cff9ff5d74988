/*
 * Walks the import tables of a PE image to the slot that holds one function's address. The headers
 * lead to the import directory, whose descriptors name one library each; the matching descriptor
 * leads to a table of function names, and the position of the name there gives the slot in the
 * parallel address table. ImageReader turns image addresses into offsets for either layout and
 * makes the bounded reads, so the walks above it treat a missing value as the end. readHeaders()
 * must succeed before the other header data is used, since it sets the offsets they start from.
 */
#include "host/services/pe_imports.h"

#include "host/services/host_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarvolin::host {

namespace {

constexpr std::uint16_t kDosMagic = 0x5A4D;        // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kRvaCountOffset = 108;       // in the PE32+ optional header
constexpr std::size_t kImportDirectoryOffset = 120;
constexpr std::size_t kSectionSize = 40;
constexpr std::size_t kDescriptorSize = 20;
constexpr std::uint64_t kByOrdinal = 1ULL << 63;
// Far more than any real library imports from one other; ends a walk through damaged tables.
constexpr std::size_t kMaxEntries = 1 << 16;

class ImageReader
{
public:
    ImageReader(std::span<const std::byte> image, PeLayout layout) : m_image(image), m_layout(layout) {}

    // The size is compared by subtraction, after the offset is known to be inside, so a huge
    // offset cannot wrap past the check. Copying the bytes allows fields at any alignment.
    template<typename T>
    std::optional<T> at(std::size_t offset) const
    {
        if (offset > m_image.size() || m_image.size() - offset < sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, m_image.data() + offset, sizeof(T));
        return value;
    }

    bool readHeaders()
    {
        const auto magic = at<std::uint16_t>(0);
        const auto peOffset = at<std::uint32_t>(0x3C);
        // An empty optional differs from every value, so a read outside the image fails these
        // comparisons as a wrong signature does.
        if (magic != kDosMagic || !peOffset || at<std::uint32_t>(*peOffset) != kPeSignature)
            return false;
        // Widened before adding, so an offset near the 32-bit limit does not wrap to the start of
        // the image. The 4 skips the signature.
        const std::size_t fileHeader = std::size_t(*peOffset) + 4;
        const auto sections = at<std::uint16_t>(fileHeader + 2);
        const auto optionalSize = at<std::uint16_t>(fileHeader + 16);
        if (!sections || !optionalSize)
            return false;
        m_optional = fileHeader + kFileHeaderSize;
        // The section table starts where the optional header ends, and that header's size varies,
        // so it is taken from the file header.
        m_sections = m_optional + *optionalSize;
        m_sectionCount = *sections;
        return at<std::uint16_t>(m_optional) == kPe32PlusMagic;
    }

    // The import directory's address; nothing when the image has none.
    std::optional<std::uint32_t> importDirectory() const
    {
        const auto count = at<std::uint32_t>(m_optional + kRvaCountOffset);
        // Directory entries are 8 bytes from offset 112 and imports are the second, at 120; a
        // count below 2 means that entry does not exist.
        if (!count || *count < 2)
            return std::nullopt;
        const auto rva = at<std::uint32_t>(m_optional + kImportDirectoryOffset);
        if (!rva || *rva == 0)
            return std::nullopt;
        return rva;
    }

    // For a file, an address of 0x1010 in a section placed at 0x1000 with its raw data at 0x400
    // gives 0x410. The result may still lie past the image, so it is read through at() or checked
    // first.
    std::optional<std::size_t> offsetOf(std::uint32_t rva) const
    {
        if (m_layout == PeLayout::Mapped)
            return rva < m_image.size() ? std::optional<std::size_t>(rva) : std::nullopt;
        for (std::size_t i = 0; i < m_sectionCount; ++i) {
            const std::size_t section = m_sections + i * kSectionSize;
            const auto virtualSize = at<std::uint32_t>(section + 8);
            const auto address = at<std::uint32_t>(section + 12);
            const auto rawSize = at<std::uint32_t>(section + 16);
            const auto rawStart = at<std::uint32_t>(section + 20);
            if (!virtualSize || !address || !rawSize || !rawStart)
                return std::nullopt;
            if (rva < *address || rva - *address >= std::max(*virtualSize, *rawSize))
                continue;
            const std::uint32_t inside = rva - *address;
            // The part of a section past its raw data is filled with zeros in memory and has no
            // bytes in the file.
            if (inside >= *rawSize)
                return std::nullopt;
            return std::size_t(*rawStart) + inside;
        }
        return std::nullopt;
    }

    // The NUL-terminated text at `rva`; nothing when it runs past the image.
    std::optional<std::string_view> textAt(std::uint32_t rva) const
    {
        const std::optional<std::size_t> offset = offsetOf(rva);
        // Also keeps the length given to memchr from wrapping below zero. The view returned points
        // into the image and lives only as long as its bytes.
        if (!offset || *offset >= m_image.size())
            return std::nullopt;
        const auto *start = reinterpret_cast<const char *>(m_image.data() + *offset);
        const void *end = std::memchr(start, 0, m_image.size() - *offset);
        if (!end)
            return std::nullopt;
        return std::string_view(start, static_cast<const char *>(end) - start);
    }

private:
    std::span<const std::byte> m_image;
    PeLayout m_layout;
    std::size_t m_optional = 0;
    std::size_t m_sections = 0;
    std::size_t m_sectionCount = 0;
};

// Both tables hold 8-byte entries in the same order, so a name found at index 3 has its slot at
// `addresses` + 24. Loading overwrites the address table with real addresses, which is why the
// names are looked up separately.
std::optional<std::size_t> slotInDescriptor(const ImageReader &reader, std::uint32_t lookup,
                                            std::uint32_t addresses, std::string_view function)
{
    for (std::size_t i = 0; i < kMaxEntries; ++i) {
        const std::optional<std::size_t> entryOffset = reader.offsetOf(std::uint32_t(lookup + i * 8));
        const std::optional<std::uint64_t> entry =
            entryOffset ? reader.at<std::uint64_t>(*entryOffset) : std::nullopt;
        // A zero entry ends the table, and an unreadable one ends the walk the same way.
        if (!entry || *entry == 0)
            return std::nullopt;
        if (*entry & kByOrdinal)
            continue;
        // A hint of two bytes, then the name.
        const std::optional<std::string_view> name = reader.textAt(std::uint32_t(*entry & 0x7FFFFFFF) + 2);
        if (name && *name == function) {
            const std::optional<std::size_t> slot = reader.offsetOf(std::uint32_t(addresses + i * 8));
            // The slot is read once as a test, so the offset returned has all 8 bytes inside the
            // image.
            return slot && reader.at<std::uint64_t>(*slot) ? slot : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> importSlotOffset(std::span<const std::byte> image, PeLayout layout,
                                            std::string_view library, std::string_view function)
{
    ImageReader reader(image, layout);
    if (!reader.readHeaders())
        return std::nullopt;
    const std::optional<std::uint32_t> directory = reader.importDirectory();
    if (!directory)
        return std::nullopt;
    const std::string wantedLibrary = lowerAscii(library);
    for (std::size_t i = 0; i < kMaxEntries; ++i) {
        const std::optional<std::size_t> descriptor = reader.offsetOf(std::uint32_t(*directory + i * kDescriptorSize));
        if (!descriptor)
            return std::nullopt;
        const auto lookup = reader.at<std::uint32_t>(*descriptor);
        const auto nameRva = reader.at<std::uint32_t>(*descriptor + 12);
        const auto addresses = reader.at<std::uint32_t>(*descriptor + 16);
        // The list ends with a descriptor of zeros, recognised here by its missing name.
        if (!lookup || !nameRva || !addresses || *nameRva == 0)
            return std::nullopt;
        const std::optional<std::string_view> name = reader.textAt(*nameRva);
        if (!name || lowerAscii(*name) != wantedLibrary)
            continue;
        // With no lookup table, the address table is searched for the names as well. A library may
        // have several descriptors, so a miss in one goes on to the next.
        if (std::optional<std::size_t> slot =
                slotInDescriptor(reader, *lookup != 0 ? *lookup : *addresses, *addresses, function))
            return slot;
    }
    return std::nullopt;
}

} // namespace tarvolin::host
