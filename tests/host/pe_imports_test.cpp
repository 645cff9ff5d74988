/*
 * Tests the search for the slot through which a 64-bit Windows image calls an imported function.
 * ImageBuilder writes a minimal image by hand, which importSlotOffset then searches either as a
 * file or as the system maps it. The tests compare the offsets found with those the builder laid
 * down, then damage or shorten the image and expect no result. When the build supplies a real
 * library, the last test runs the same search on it.
 */
#include "host/services/pe_imports.h"

#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarvolin::host {
namespace {

using Bytes = std::vector<std::byte>;

// A small 64-bit image with one section at address 0x1000, stored at file offset 0x200: a
// descriptor for another library that imports a function of the same name, then one for ole32
// with an ordinal, "CoInitializeEx" and "CoCreateInstance".
class ImageBuilder
{
public:
    // Addresses inside the image, unlike kRaw, which is an offset in the file. The table at
    // kOleAddresses has slots of 8 bytes, and CoCreateInstance is the third: address 0x1150, file
    // offset 0x350.
    static constexpr std::uint32_t kSection = 0x1000;
    static constexpr std::uint32_t kRaw = 0x200;
    static constexpr std::uint32_t kOleAddresses = 0x1140;

    explicit ImageBuilder(bool withLookupTable = true) : m_file(0x400)
    {
        // The buffer starts zero-filled, and the builder relies on that: the ends of the
        // descriptor list, the import tables and the texts are zeros that are never written.
        put16(0, 0x5A4D);
        put32(0x3C, 0x40);
        put32(0x40, 0x00004550);
        put16(0x44, 0x8664);
        put16(0x46, 1);
        put16(0x54, 240);
        put16(0x58, 0x20B);
        // The number of data directories. Imports are the second one, so a count of 1 would hide
        // them.
        put32(0x58 + 108, 16);
        put32(0x58 + 120, kSection);
        // Three descriptors of 20 bytes: two real ones and the zero one that ends the list.
        put32(0x58 + 124, 60);
        const std::size_t section = 0x58 + 240;
        put32(section + 8, 0x1000);
        put32(section + 12, kSection);
        put32(section + 16, 0x200);
        put32(section + 20, kRaw);
        // The other library comes first and imports the same function name, so a search that
        // ignored the library would return its slot.
        descriptor(0, 0x10C0, 0x1090, 0x10D0);
        descriptor(1, withLookupTable ? 0x1100 : 0, 0x1080, kOleAddresses);
        text(0x1080, "OLE32.DLL");
        text(0x1090, "KERNEL32.dll");
        for (std::uint32_t table : {0x10C0u, 0x10D0u})
            putAt(table, 0x11C0);
        // The top bit marks an import by ordinal, which has no name to compare but still takes up
        // a slot. The other two entries point at a two-byte hint, with the name right after it.
        const std::uint64_t ole[] = {0x8000000000000005ULL, 0x1180, 0x11A0};
        // Before loading, both tables hold the same entries. Without a lookup table only the
        // address table is filled, and names have to be read from there.
        for (std::uint32_t table : {0x1100u, kOleAddresses}) {
            if (table == 0x1100 && !withLookupTable)
                continue;
            for (std::size_t i = 0; i < 3; ++i)
                putAt(std::uint32_t(table + i * 8), ole[i]);
        }
        text(0x1182, "CoInitializeEx");
        text(0x11A2, "CoCreateInstance");
        text(0x11C2, "CoCreateInstance");
    }

    const Bytes &file() const { return m_file; }

    // The same image as the system maps it: each address at its own offset.
    Bytes mapped() const
    {
        Bytes image(0x2000);
        std::memcpy(image.data(), m_file.data(), kRaw);
        // The section moves from file offset 0x200 to address 0x1000, so an offset that is right
        // for the file is wrong here.
        std::memcpy(image.data() + kSection, m_file.data() + kRaw, 0x200);
        return image;
    }

    void put16(std::size_t at, std::uint16_t value) { std::memcpy(&m_file[at], &value, 2); }
    void put32(std::size_t at, std::uint32_t value) { std::memcpy(&m_file[at], &value, 4); }

private:
    // Holds for addresses 0x1000 to 0x11FF, the part of the section stored in the file: 0x1150
    // gives 0x350.
    std::size_t offsetOf(std::uint32_t rva) const { return rva - kSection + kRaw; }
    void putAt(std::uint32_t rva, std::uint64_t value) { std::memcpy(&m_file[offsetOf(rva)], &value, 8); }
    // Copies no terminator; the zero already in the buffer after the text ends it.
    void text(std::uint32_t rva, const char *value) { std::memcpy(&m_file[offsetOf(rva)], value, std::strlen(value)); }
    void descriptor(int index, std::uint32_t lookup, std::uint32_t name, std::uint32_t addresses)
    {
        const std::size_t at = offsetOf(kSection) + std::size_t(index) * 20;
        put32(at, lookup);
        put32(at + 12, name);
        put32(at + 16, addresses);
    }

    Bytes m_file;
};

std::optional<std::size_t> slotIn(const Bytes &image, PeLayout layout, std::string_view function = "CoCreateInstance")
{
    return importSlotOffset(image, layout, "ole32.dll", function);
}

TEST(PeImports, FindTheSlotInTheFileAndInTheMappedImage)
{
    const ImageBuilder image;
    // 0x150 is the distance of the third slot from the start of the section, 0x1150 - 0x1000; the
    // second slot lies 8 bytes earlier.
    EXPECT_EQ(slotIn(image.file(), PeLayout::File), ImageBuilder::kRaw + 0x150);
    EXPECT_EQ(slotIn(image.mapped(), PeLayout::Mapped), ImageBuilder::kOleAddresses + 16);
    EXPECT_EQ(slotIn(image.file(), PeLayout::File, "CoInitializeEx"), ImageBuilder::kRaw + 0x148);
}

TEST(PeImports, WalkTheAddressTableWhenThereIsNoLookupTable)
{
    EXPECT_EQ(slotIn(ImageBuilder(false).file(), PeLayout::File), ImageBuilder::kRaw + 0x150);
}

TEST(PeImports, MatchFunctionsExactlyAndLibrariesInAnyCase)
{
    const ImageBuilder image;
    EXPECT_EQ(slotIn(image.file(), PeLayout::File, "cocreateinstance"), std::nullopt);
    EXPECT_EQ(slotIn(image.file(), PeLayout::File, "CoCreateInstanceEx"), std::nullopt);
    EXPECT_EQ(importSlotOffset(image.file(), PeLayout::File, "Ole32.Dll", "CoCreateInstance"),
              ImageBuilder::kRaw + 0x150);
    // The extension is part of the library name and is not filled in.
    EXPECT_EQ(importSlotOffset(image.file(), PeLayout::File, "ole32", "CoCreateInstance"), std::nullopt);
}

// Each case spoils one fresh image. The lambdas capture nothing, so they convert to this plain
// function pointer.
struct DamageCase
{
    const char *name;
    void (*damage)(ImageBuilder &);
};

// Several cases aim at arithmetic: a header offset of 0xFFFFFFF0 comes close to wrapping around in
// 32 bits, and an optional header of 0xFFF0 bytes puts the section table far beyond the 0x400
// bytes of the file.
const DamageCase kDamages[] = {
    {"no_dos_magic", [](ImageBuilder &b) { b.put16(0, 0x4D5A); }},
    {"no_pe_signature", [](ImageBuilder &b) { b.put32(0x40, 0x00004551); }},
    {"signature_past_the_end", [](ImageBuilder &b) { b.put32(0x3C, 0xFFFFFFF0); }},
    {"32_bit_image", [](ImageBuilder &b) { b.put16(0x58, 0x10B); }},
    {"no_import_directory", [](ImageBuilder &b) { b.put32(0x58 + 120, 0); }},
    {"too_few_directories", [](ImageBuilder &b) { b.put32(0x58 + 108, 1); }},
    {"directory_outside_sections", [](ImageBuilder &b) { b.put32(0x58 + 120, 0x9000); }},
    {"section_table_past_the_end", [](ImageBuilder &b) { b.put16(0x54, 0xFFF0); }},
    {"library_name_outside", [](ImageBuilder &b) { b.put32(ImageBuilder::kRaw + 20 + 12, 0x7FFFFFF0); }},
    {"name_without_end", [](ImageBuilder &b) {
         // Fills everything from the imported name to the end of the file with letters, so no zero
         // ends the name. Rounding down to an even offset keeps the last two-byte write, at 0x3FE,
         // inside the buffer.
         for (std::size_t at = ImageBuilder::kRaw + 0x1A2; at < 0x400; ++at)
             b.put16(at & ~std::size_t(1), 0x4141);
     }},
};

class PeDamages : public testing::TestWithParam<DamageCase> {};

TEST_P(PeDamages, FindNothingAndReadOnlyInside)
{
    ImageBuilder image;
    GetParam().damage(image);
    EXPECT_EQ(slotIn(image.file(), PeLayout::File), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(PeImports, PeDamages, testing::ValuesIn(kDamages), CaseName());

TEST(PeImports, EveryCutOfTheImageFindsNothing)
{
    const Bytes whole = ImageBuilder().file();
    // The sizes run from 0 to 0x354 in steps of 4. The slot occupies 0x350 to 0x357, so even the
    // longest cut ends inside it.
    for (std::size_t size = 0; size < ImageBuilder::kRaw + 0x158; size += 4) {
        const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        EXPECT_EQ(slotIn(cut, PeLayout::File), std::nullopt) << size;
    }
}

#ifdef TARVOLIN_REFUSAL_PROBE
TEST(PeImports, FindTheSlotInALibraryTheCrossCompilerBuilt)
{
    std::ifstream in(TARVOLIN_REFUSAL_PROBE, std::ios::binary);
    ASSERT_TRUE(in) << TARVOLIN_REFUSAL_PROBE;
    Bytes file;
    // Stream buffer iterators read raw bytes; formatted reading would skip those that look like
    // white space.
    for (auto at = std::istreambuf_iterator<char>(in); at != std::istreambuf_iterator<char>(); ++at)
        file.push_back(std::byte(*at));
    const std::optional<std::size_t> slot = slotIn(file, PeLayout::File);
    ASSERT_TRUE(slot);
    // Before binding, the slot names the function by its hint and name: read it back.
    std::uint64_t entry = 0;
    // The whole 8-byte slot has to lie inside the file before it is copied out.
    ASSERT_LE(*slot + 8, file.size());
    std::memcpy(&entry, file.data() + *slot, 8);
    // A clear top bit means an import by name and not by ordinal.
    EXPECT_EQ(entry >> 63, 0u);
    EXPECT_EQ(slotIn(file, PeLayout::File, "NoSuchFunction"), std::nullopt);
    EXPECT_EQ(importSlotOffset(file, PeLayout::File, "kernel32.dll", "CoCreateInstance"), std::nullopt);
}
#endif

} // namespace
} // namespace tarvolin::host
