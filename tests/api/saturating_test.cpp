// Sums and differences of server counts stop at the ends of the 64-bit range.
#include "api/saturating.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvolin {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct SaturatingCase
{
    const char *name;
    std::int64_t a;
    std::int64_t b;
    std::int64_t sum;
    std::int64_t difference;
};

// One pair of numbers serves both operations. The rows around kMin matter most: -1 - kMin is
// exactly kMax and fits, while 0 - kMin would be kMax + 1 and stops at kMax. Since -kMin does not
// fit the type, a difference cannot be had by adding the negated second number.
const SaturatingCase kCases[] = {
    {"small", 2, 3, 5, -1},
    {"max_plus_one", kMax, 1, kMax, kMax - 1},
    {"max_minus_minus_one", kMax, -1, kMax - 1, kMax},
    {"min_minus_one", kMin, 1, kMin + 1, kMin},
    {"min_plus_minus_one", kMin, -1, kMin, kMin + 1},
    {"max_and_max", kMax, kMax, kMax, 0},
    {"min_and_min", kMin, kMin, kMin, 0},
    {"zero_minus_min", 0, kMin, kMin, kMax},
    {"minus_one_minus_min", -1, kMin, kMin, kMax},
    {"max_and_min", kMax, kMin, -1, kMax},
    {"min_and_max", kMin, kMax, -1, kMin},
};

class Saturating : public testing::TestWithParam<SaturatingCase> {};

TEST_P(Saturating, StopsAtTheEndsOfTheRange)
{
    const SaturatingCase &c = GetParam();
    // Overflow of signed numbers is undefined in C++, so the end of the range has to be noticed
    // before the sum is made, not from its result.
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(saturatingSub(c.a, c.b), c.difference);
}

INSTANTIATE_TEST_SUITE_P(Counts, Saturating, testing::ValuesIn(kCases),
                         CaseName());

struct NarrowingCase
{
    const char *name;
    std::int64_t count;
    int narrowed;
};

// A plain cast keeps the low 32 bits, which would turn kMin into 0. Stopping at the nearer end
// keeps the sign and the order of counts.
const NarrowingCase kNarrowings[] = {
    {"small", 7, 7},
    {"the_largest_int", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    {"two_to_the_32", std::int64_t(1) << 32, std::numeric_limits<int>::max()},   // not 0
    {"the_largest_count", kMax, std::numeric_limits<int>::max()},                 // not -1
    {"below_the_int", kMin, std::numeric_limits<int>::min()},
};

class SaturatingInt : public testing::TestWithParam<NarrowingCase> {};

TEST_P(SaturatingInt, StopsAtTheEndsOfTheInt)
{
    EXPECT_EQ(saturatingInt(GetParam().count), GetParam().narrowed);
}

INSTANTIATE_TEST_SUITE_P(Counts, SaturatingInt, testing::ValuesIn(kNarrowings), CaseName());

}  // namespace

} // namespace tarvolin
