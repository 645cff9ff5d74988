/*
 * Finishes at once with a default Stop, using neither argument.
 */
#include "state/push.h"

QCoro::Task<Push::Stop> Push::start(Api *, Open)
{
    co_return Stop{};
}
