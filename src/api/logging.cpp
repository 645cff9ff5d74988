#include "api/logging.h"

// Info and above by default, so a run is quiet until something fails.
Q_LOGGING_CATEGORY(lcApi, "tarvolin.api", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTasks, "tarvolin.tasks", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGateway, "tarvolin.gateway", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "tarvolin.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "tarvolin.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWorkspace, "tarvolin.workspace", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAlerts, "tarvolin.alerts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAssets, "tarvolin.assets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "tarvolin.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLooks, "tarvolin.looks", QtInfoMsg)
Q_LOGGING_CATEGORY(lcL10n, "tarvolin.l10n", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "tarvolin.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSignIn, "tarvolin.sign-in", QtInfoMsg)
