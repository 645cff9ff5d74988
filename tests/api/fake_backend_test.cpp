#include "support/fake_backend.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tarvolin {

namespace {

quint16 takenPort = 0;

// The fake backend links no test framework, yet a misuse still fails the test that made it.
TEST(FakeBackend, APortItCannotTakeFailsTheTest)
{
    const FakeBackend first;
    ASSERT_TRUE(first.isListening());
    takenPort = quint16(first.baseUrl().port());
    EXPECT_NONFATAL_FAILURE(FakeBackend(nullptr, takenPort), "cannot listen");
}

} // namespace

} // namespace tarvolin
