#include "ui/common/ui_logging.h"

namespace tarvolin {

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcUi, "tarvolin.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSignIn, "tarvolin.sign-in", QtInfoMsg)

} // namespace tarvolin
