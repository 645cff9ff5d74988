#include "ui/actions/expression_actions.h"

QCoro::Task<std::optional<QString>> ExpressionActions::pickGameTime(QWidget *)
{
    co_return std::nullopt;
}
