// Pairs of ids that a table keying plain decimal ids by their number could take for one another:
// each row's two ids must stay two keys.
#pragma once

#include "support/named_cases.h"

namespace tarvolin {

struct LookalikeId
{
    const char *name;
    const char *id;
    const char *lookalike;   // another id that reads as the same number
};

inline constexpr LookalikeId kLookalikeIds[] = {
    {"number", "4", "04"},
    {"leading_zero", "007", "7"},
    {"largest", "9223372036854775807", "09223372036854775807"},
    {"past_largest", "9223372036854775808", "922337203685477580"},
    {"letters", "abc", "0"},
    {"empty", "", "0"},
    {"sign", "-5", "5"},
};

} // namespace tarvolin
