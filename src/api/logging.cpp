#include "api/logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcTasks, "tarvolin.tasks", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGateway, "tarvolin.gateway", QtInfoMsg)

} // namespace tarvolin
