#include "state/state_logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcSession, "tarvolin.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "tarvolin.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWorkspace, "tarvolin.workspace", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "tarvolin.update", QtInfoMsg)

} // namespace tarvolin
