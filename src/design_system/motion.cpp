/*
 * Keeps one process-wide flag that turns each requested animation duration into 0 while set.
 */
#include "design_system/motion.h"

namespace tarvolin {

namespace {
bool reducedMotion = false;
}

bool motion::isReduced()
{
    return reducedMotion;
}

void motion::setReduced(bool reduced)
{
    reducedMotion = reduced;
}

int motion::duration(int ms)
{
    return reducedMotion ? 0 : ms;
}

} // namespace tarvolin
