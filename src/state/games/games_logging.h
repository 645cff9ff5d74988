// The logging category of the game features; debug lines stay off unless QT_LOGGING_RULES asks
// ("tarvolin.games.debug=true").
#pragma once

#include <QLoggingCategory>

namespace tarvolin {

Q_DECLARE_LOGGING_CATEGORY(lcGames)

} // namespace tarvolin
