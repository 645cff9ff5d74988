/*
 * Keeps one process-wide handler in a function-local static, created on first use, and passes each
 * reported problem to whichever handler was set last.
 */
#include "support/fake_problems.h"

#include <QDebug>

namespace tarvolin {

namespace {

FakeProblemHandler &handler()
{
    static FakeProblemHandler current = [](const QString &problem) {
        qWarning().noquote() << "fake backend:" << problem;
    };
    return current;
}

} // namespace

void setFakeProblemHandler(FakeProblemHandler replacement)
{
    handler() = std::move(replacement);
}

void reportFakeProblem(const QString &problem)
{
    handler()(problem);
}

} // namespace tarvolin
