/*
 * Turns the host's three-part consent answer into one line of advice and provides the button that
 * opens the system's microphone settings.
 */
#include "ui/voice_settings/windows_mic_text.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"

#include <QDesktopServices>
#include <QOperatingSystemVersion>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace tarvolin {

QString windowsMicText(const L10n &l10n, const std::optional<QString> &consent)
{
    // No answer becomes an empty list, which, like any other count than three, ends at the general
    // text below.
    const QStringList parts = consent ? consent->split(u'/') : QStringList();
    if (parts.size() == 3) {
        // The order decides when several parts are denied: "Deny/Allow/Deny" gives this text and
        // not the one about desktop apps.
        if (parts[0] == u"Deny")
            return l10n.micAccessOff();
        if (parts[2] == u"Deny")
            return l10n.desktopAppsMicOff();
        // "unknown" is not "Allow", so "Allow/unknown/Allow" gets the general text.
        if (std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part == u"Allow"; }))
            return l10n.micAllowedButSilent();
    }
    return l10n.noAudioReceived();
}

MicSettingsLink::MicSettingsLink(QWidget *parent) : QPushButton(L10n::of().openMicrophoneSettings(), parent)
{
    setLook(this, looks::bordered);
    // A fixed address of the system's own settings; whether it opened changes nothing here.
    connect(this, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:privacy-microphone"))); });
}

bool MicSettingsLink::hasSettings()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

} // namespace tarvolin
