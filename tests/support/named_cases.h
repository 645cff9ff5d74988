// Tables of test cases with a `name` column: the generated tests are named after it and a row
// prints as its name, so a failure names its row.
//
//     INSTANTIATE_TEST_SUITE_P(Api, ApiAnswers, testing::ValuesIn(kAnswers), CaseName());
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct CaseName
{
    template<typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &row) const
    {
        return std::string(row.param.name);
    }
};

// GoogleTest finds a printer beside the row's type: in the unnamed namespace of the test file
// (which is this header's too) or, for shared tables, the global one. A row type with a printer
// of its own keeps it.
namespace named_cases {

template<typename Case>
concept NamedCase = requires(const Case &row, std::ostream &out) { out << row.name; };

template<NamedCase Case>
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

} // namespace named_cases

using named_cases::PrintTo;
namespace {
using named_cases::PrintTo;
} // namespace
// And for tables inside the code's own namespace: without it, rows there print as raw bytes,
// their pointers among them, and a test listed under one run's name is not found by the next.
namespace tarvolin {
namespace {
using named_cases::PrintTo;
} // namespace
} // namespace tarvolin
