// Compares a painted colour with the one expected, allowing the rounding of blending.
#pragma once

#include <QColor>

#include <gtest/gtest.h>

namespace tarvolin {

inline void expectNear(const QColor &actual, const QColor &expected, const char *what)
{
    EXPECT_NEAR(actual.red(), expected.red(), 2) << what;
    EXPECT_NEAR(actual.green(), expected.green(), 2) << what;
    EXPECT_NEAR(actual.blue(), expected.blue(), 2) << what;
}

} // namespace tarvolin
