// Puts the partner screens into the account settings: the "Partners" page and the partner blocks
// of "Data & privacy" and "Notifications", each as the server's features allow.
#pragma once

#include "ui/settings/account_settings.h"

namespace tarvolin {

void addPartnerPages(AccountSettingsInputs &inputs);

} // namespace tarvolin
