/*
 * Completes the game-time question at once with no time, never suspending.
 */
#include "ui/actions/expression_actions.h"

namespace tarvolin {

QCoro::Task<std::optional<QString>> ExpressionActions::pickGameTime(QWidget *)
{
    co_return std::nullopt;
}

} // namespace tarvolin
