/*
 * Defines the category with info as its lowest default level.
 */
#include "state/games/games_logging.h"

namespace tarvolin {

Q_LOGGING_CATEGORY(lcGames, "tarvolin.games", QtInfoMsg)

} // namespace tarvolin
