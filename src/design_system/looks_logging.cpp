#include "design_system/looks_logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcLooks, "tarvolin.looks", QtInfoMsg)

} // namespace tarvolin
