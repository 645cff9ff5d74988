#include "api/page_warmer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace tarvolin {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// A fresh anonymous mapping, none of it resident yet. Huge pages only where the warmer asks for
// them: a system that gives them to every mapping would fault whole ones in past what it touches.
class Mapping
{
public:
    explicit Mapping(std::size_t bytes)
        : m_bytes(bytes), m_begin(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (m_begin != MAP_FAILED)
            madvise(m_begin, m_bytes, MADV_NOHUGEPAGE);
    }
    ~Mapping()
    {
        if (m_begin != MAP_FAILED)
            munmap(m_begin, m_bytes);
    }
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;

    bool isMapped() const { return m_begin != MAP_FAILED; }
    char *at(std::size_t offset) const { return static_cast<char *>(m_begin) + offset; }

    // Which of the pages in [from, to) are resident.
    std::vector<bool> resident(std::size_t from, std::size_t to) const
    {
        std::vector<unsigned char> pages((to - from) / kPage);
        mincore(at(from), to - from, pages.data());
        std::vector<bool> result;
        for (const unsigned char page : pages)
            result.push_back(page & 1);
        return result;
    }

private:
    std::size_t m_bytes;
    void *m_begin;
};

bool canPopulate()
{
    Mapping probe(kPage);
    return probe.isMapped() && madvise(probe.at(0), kPage, MADV_POPULATE_WRITE) == 0;
}

// The part a job is expected to write comes in, whole pages of it, and nothing past it: the
// mapping starts off a huge-page boundary, and the part ends past one.
TEST(PageWarmer, FaultsInTheExpectedPartAndNothingPastIt)
{
    if (!canPopulate())
        GTEST_SKIP() << "the kernel cannot fault pages in ahead";
    Mapping mapping(4 * kHugePage);
    ASSERT_TRUE(mapping.isMapped());
    const auto start = reinterpret_cast<std::uintptr_t>(mapping.at(0));
    // A page past the first huge-page boundary inside the mapping, and an odd length.
    const std::size_t begin = ((start + kHugePage - 1) & ~(kHugePage - 1)) - start + kPage;
    const std::size_t expected = kHugePage + 3 * kPage + 100;
    {
        const PageWarmer warmer({{{mapping.at(begin), expected}}});
    }
    const std::size_t end = (begin + expected + kPage - 1) & ~(kPage - 1);
    const std::vector<bool> inside = mapping.resident(begin, end);
    EXPECT_EQ(std::count(inside.begin(), inside.end(), false), 0);
    const std::vector<bool> past = mapping.resident(end, 4 * kHugePage - kHugePage);
    EXPECT_EQ(std::count(past.begin(), past.end(), true), 0);
}

// What the job leaves behind is freed by the time the warmer is gone, and a warmer given nothing
// does not wait for it.
TEST(PageWarmer, FreesWhatItIsGivenAndWaitsForNothingElse)
{
    Mapping mapping(kHugePage);
    ASSERT_TRUE(mapping.isMapped());
    auto leftovers = std::make_shared<std::vector<int>>(1000);
    const std::weak_ptr<std::vector<int>> watch = leftovers;
    {
        PageWarmer warmer({{{mapping.at(0), kHugePage}}, {}});
        warmer.drop(std::move(leftovers));
    }
    EXPECT_TRUE(watch.expired());
    {
        const PageWarmer warmer({{{mapping.at(0), kHugePage}}});
    }
}

} // namespace

} // namespace tarvolin
