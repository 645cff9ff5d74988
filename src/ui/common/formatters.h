// The formatters that screens share: times, file sizes, presence names and lines, and the tint
// behind a name's initials.
#pragma once

#include "api/models/wire_enums.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

class L10n;
class Workspace;
struct Presence;
struct TarvolinPalette;

// Day.month.year hour:minute in local time: 05.03.2026 09:07.
QString shortTime(const QDateTime &time);

// "512 B", "2 KB", "5.0 MB": the units are the same in both languages.
QString fileSize(qint64 bytes);

// The name of a presence status; anything unknown reads as offline.
QString statusName(const L10n &l10n, PresenceStatus status);

// The line under a person's name: the status line, else the game being played; none without
// either.
std::optional<QString> presenceLine(const L10n &l10n, const std::optional<Presence> &presence);

// An author's name colour: the colour of the author's highest coloured role in the server shown,
// else the palette's text colour.
QColor nameColor(const Workspace &workspace, const TarvolinPalette &palette,
                 const std::optional<QString> &authorId);

// One of six soft tints, always the same for the same name in a palette.
QColor tintOf(const TarvolinPalette &palette, const QString &name);

} // namespace tarvolin
