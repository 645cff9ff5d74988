// How the fake backend reports a fault in the way it is used (a port it cannot take, a frame
// that is not JSON): the tests turn it into a failure, a program logs it.
#pragma once

#include <QString>

#include <functional>

namespace tarvolin {

using FakeProblemHandler = std::function<void(const QString &problem)>;

// Replaces the handler; the default logs a warning.
void setFakeProblemHandler(FakeProblemHandler handler);
void reportFakeProblem(const QString &problem);

} // namespace tarvolin
