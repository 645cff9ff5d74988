#include "ui/partners/partner_widgets.h"

#include "design_system/palette.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_card.h"
#include "state/games/game_data.h"
#include "state/workspace.h"
#include "ui/games/game_texts.h"

#include <cmath>

namespace tarvolin {

PartnerTextStyle partnerMeta(const TarvolinPalette &palette)
{
    const tokens::TextStyle &style = tokens::bodySmall;
    return PartnerTextStyle{.font = TarvolinTheme::font(style),
                            .color = palette.textSecondary,
                            .lineHeight = int(std::lround(style.size * style.lineHeight))};
}

QString partnerGameTitle(Workspace &store, const QString &gameId, const L10n &l10n)
{
    const GameCard *card = store.catalog().known(gameId);
    return card ? card->name(localeOf(l10n)) : QString();
}

} // namespace tarvolin
