/*
 * Turns model values into the text and colours that screens show, keeping no state of its own.
 * Missing input falls back rather than failing: an absent presence gives no line, and a name
 * without a server, an author or a role colour takes the palette's text colour.
 */
#include "ui/common/formatters.h"

#include "api/models/presence.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "design_system/palette.h"
#include "l10n/l10n.h"

#include <cmath>

namespace tarvolin {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString shortTime(const QDateTime &time)
{
    // Converted before it is split into date and time: near midnight the local date can differ
    // from the one passed in.
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.'
           + QString::number(date.year()) + u' ' + twoDigits(clock.hour()) + u':'
           + twoDigits(clock.minute());
}

QString fileSize(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1024 * 1024;
    if (bytes < kilo)
        return QString::number(bytes) + QStringLiteral(" B");
    // Kilobytes round to the nearest whole number, so 1536 bytes is 1.5 and reads "2 KB".
    // Megabytes are the largest unit: 2048 of them read "2048.0 MB".
    if (bytes < mega)
        return QString::number(std::llround(double(bytes) / kilo)) + QStringLiteral(" KB");
    return QString::number(double(bytes) / mega, 'f', 1) + QStringLiteral(" MB");
}

QString statusName(const L10n &l10n, PresenceStatus status)
{
    switch (status) {
    case PresenceStatus::Online:
        return l10n.online();
    case PresenceStatus::Mobile:
        return l10n.onlineOnMobile();
    case PresenceStatus::Idle:
        return l10n.idle();
    case PresenceStatus::Busy:
        return l10n.doNotDisturb();
    case PresenceStatus::Invisible:
        return l10n.invisible();
    case PresenceStatus::Offline:
        break;
    }
    return l10n.offline();
}

std::optional<QString> presenceLine(const L10n &l10n, const std::optional<Presence> &presence)
{
    if (!presence)
        return std::nullopt;
    // An empty status line counts as none and lets the game through.
    if (presence->customStatus && !presence->customStatus->isEmpty())
        return presence->customStatus;
    if (presence->activity && !presence->activity->isEmpty())
        return l10n.playing() + *presence->activity;
    return std::nullopt;
}

QColor nameColor(const Workspace &workspace, const TarvolinPalette &palette,
                 const std::optional<QString> &authorId)
{
    const GuildView *shown = workspace.place().guild();
    if (!shown || !authorId)
        return palette.text;
    const std::optional<qint64> color = workspace.servers().roleColor(shown->guild.id, *authorId);
    // Roles carry 24-bit red-green-blue colours; a name is always drawn opaque.
    return color ? QColor::fromRgb(QRgb(*color & 0xffffff)) : palette.text;
}

QColor tintOf(const TarvolinPalette &palette, const QString &name)
{
    // Pointers to members, so a name keeps its index while the colour comes from the palette
    // passed in.
    const QColor TarvolinPalette::*const tints[] = {
        &TarvolinPalette::accentSoft,  &TarvolinPalette::infoSoft,
        &TarvolinPalette::successSoft, &TarvolinPalette::warningSoft,
        &TarvolinPalette::amberSoft,   &TarvolinPalette::dangerSoft,
    };
    // Adds up the UTF-16 units: "Al" is 65 + 108 = 173, and 173 % 6 = 5 picks dangerSoft. An empty
    // name sums to 0 and takes accentSoft.
    unsigned sum = 0;
    for (const QChar unit : name)
        sum += unit.unicode();
    return palette.*tints[sum % std::size(tints)];
}

} // namespace tarvolin
