// The user's settings dialog: the settings frame with the account header, the user's pages in
// their order (the partner page only with the "partners" feature) and "Sign out" at the bottom.
#pragma once

#include "ui/settings/account_hooks.h"

#include <QString>

#include <functional>

#include <optional>

class QWidget;

namespace tarvolin {

class Preferences;
class Session;
class SettingsDialog;
class SettingsFrame;
class Startup;
class Workspace;

struct AccountSettingsInputs
{
    Workspace &workspace;
    Preferences &preferences;
    Session &session;
    // The host's launch-at-sign-in setting; none leaves the Windows page empty.
    const Startup *startup = nullptr;
    AccountHooks hooks;
    // The "Voice" and "Keys" pages, made under `parent`; none leaves the page out.
    std::function<QWidget *(QWidget *parent)> voicePage;
    std::function<QWidget *(QWidget *parent)> keysPage;
    // The partner screens, each made under `parent`; none leaves it out: the "Partners" page
    // (listed only with the "partners" feature) and the partner blocks of "Data & privacy" and
    // "Notifications".
    std::function<QWidget *(QWidget *parent)> partnersPage;
    std::function<QWidget *(QWidget *parent)> partnerPrivacy;
    std::function<QWidget *(QWidget *parent)> partnerAlerts;
    // The title of the page to open first; none (or one that names no page) opens the first.
    std::optional<QString> page;
};

SettingsFrame *makeAccountSettings(AccountSettingsInputs inputs, QWidget *parent = nullptr);
// Shows the settings over `window`, as the shell's settings entry does.
SettingsDialog *openAccountSettings(QWidget *window, AccountSettingsInputs inputs);

} // namespace tarvolin
