// Small pieces the partner views share: the secondary text style and the game title lookup.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tarvolin {

class L10n;
class Workspace;
struct TarvolinPalette;

// A text style: its font, colour and line height in pixels.
struct PartnerTextStyle
{
    QFont font;
    QColor color;
    int lineHeight = 0;
};

// Secondary texts of the partner views: 13 px on 18 px lines in the secondary text colour.
PartnerTextStyle partnerMeta(const TarvolinPalette &palette);

// The catalog title of the game in the interface's catalog language; empty while the catalog
// holds no card of it. Never loads anything.
QString partnerGameTitle(Workspace &store, const QString &gameId, const L10n &l10n);

} // namespace tarvolin
