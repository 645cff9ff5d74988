// Sums and differences of server counts stop at the ends of the 64-bit range.
#include "api/saturating.h"

#include <gtest/gtest.h>

#include <limits>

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

void PrintTo(const SaturatingCase &c, std::ostream *out)
{
    *out << c.name;
}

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
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
    EXPECT_EQ(saturatingSub(c.a, c.b), c.difference);
}

INSTANTIATE_TEST_SUITE_P(Counts, Saturating, testing::ValuesIn(kCases),
                         [](const auto &row) { return std::string(row.param.name); });

}  // namespace
