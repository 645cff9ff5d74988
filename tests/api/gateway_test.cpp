#include "api/gateway.h"

#include <gtest/gtest.h>

namespace {

// The reconnect delay for each count of failed attempts, at both ends of the jitter.
struct DelayCase
{
    const char *name;
    int attempts;
    double r;
    int expectedMs;
};

const DelayCase kDelays[] = {
    {"first_low", 0, 0.0, 500},       {"first_high", 0, 0.999999, 1000},
    {"second_low", 1, 0.0, 1000},     {"second_high", 1, 0.999999, 2000},
    {"third_low", 2, 0.0, 2000},      {"third_middle", 2, 0.5, 3000},
    {"third_high", 2, 0.999999, 4000}, {"fourth_low", 3, 0.0, 4000},
    {"fourth_high", 3, 0.999999, 8000}, {"fifth_low", 4, 0.0, 8000},
    {"fifth_high", 4, 0.999999, 16000}, {"sixth_capped_low", 5, 0.0, 15000},
    {"sixth_capped_high", 5, 0.999999, 30000}, {"seventh_capped", 6, 0.999999, 30000},
    {"hundredth_capped", 100, 0.0, 15000},
};

class GatewayReconnectDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(GatewayReconnectDelay, DoublesUpToTheCap)
{
    EXPECT_EQ(gatewayReconnectDelay(GetParam().attempts, GetParam().r), GetParam().expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Gateway, GatewayReconnectDelay, testing::ValuesIn(kDelays),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
