#include "l10n/l10n_logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcL10n, "tarvolin.l10n", QtInfoMsg)

} // namespace tarvolin
