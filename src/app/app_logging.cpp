#include "app/app_logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcApp, "tarvolin.app", QtInfoMsg)

} // namespace tarvolin
