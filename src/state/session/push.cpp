/*
 * Ends the start-up coroutine at once, leaving both arguments unused.
 */
#include "state/session/push.h"

namespace tarvolin {

QCoro::Task<Push::Stop> Push::start(Api *, Open)
{
    co_return Stop{};
}

} // namespace tarvolin
