/*
 * Fills the page factories of the account settings with lambdas that build the partner widgets on
 * demand, parented to the page they are given.
 */
#include "ui/partner_settings/partner_pages.h"

#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/partner_settings/partner_privacy.h"
#include "ui/partner_settings/partners_settings.h"
#include "ui/settings/settings_frame.h"

#include <QPointer>

#include <memory>

namespace tarvolin {

void addPartnerPages(AccountSettingsInputs &inputs)
{
    Workspace &ws = inputs.workspace;
    Preferences &preferences = inputs.preferences;
    const Account &account = ws.account();
    inputs.partnersPage = [&ws](QWidget *page) -> QWidget * {
        // Privacy is another page of the same dialog, opened from inside this one.
        auto self = std::make_shared<QPointer<QWidget>>();
        // The callback needs the widget still being built here, so the two share a QPointer that
        // is filled in once the constructor returns. It is null before that and after the widget
        // is destroyed, and the callback then does nothing.
        auto *settings = new PartnersSettings(ws, [self] {
            if (*self)
                SettingsFrame::open(*self, L10n::of().dataPrivacy());
        }, page);
        *self = settings;
        return settings;
    };
    if (account.partnersOn()) {
        inputs.partnerPrivacy = [&ws](QWidget *page) -> QWidget * {
            return new PartnerPrivacy(ws.partners(), page);
        };
    }
    // Feedback alone is enough here: the rating switch does not need partners.
    if (account.partnersOn() || account.feedbackOn()) {
        inputs.partnerAlerts = [&ws, &preferences](QWidget *page) -> QWidget * {
            return new PartnerAlerts(ws, preferences, {}, page);
        };
    }
}

} // namespace tarvolin
