#include "platform/platform_logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcAlerts, "tarvolin.alerts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAssets, "tarvolin.assets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSecrets, "tarvolin.secrets", QtInfoMsg)

} // namespace tarvolin
