// The advice for a microphone that gives no sound, from the host's answer about the Windows
// microphone consent, and the link to the Windows microphone privacy settings.
#pragma once

#include <QPushButton>
#include <QString>

#include <optional>

namespace tarvolin {

class L10n;

// `consent` is "machine/user/desktop apps", each "Allow", "Deny" or "unknown"; none when the
// host gave no answer.
QString windowsMicText(const L10n &l10n, const std::optional<QString> &consent);

// "Open microphone settings": opens the Windows microphone privacy settings.
class MicSettingsLink : public QPushButton
{
    Q_OBJECT

public:
    explicit MicSettingsLink(QWidget *parent = nullptr);

    // Only Windows has the page it opens: elsewhere it is not shown.
    static bool hasSettings();
};

} // namespace tarvolin
