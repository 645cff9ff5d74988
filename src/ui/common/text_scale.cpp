/*
 * The theme's body font size in pixels over the token's own size: 21 for a token of 14 gives 1.5.
 * A font set in points reports -1 pixels and counts as 1.0.
 */
#include "ui/common/text_scale.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QFont>

namespace tarvolin {

double textScaleInForce()
{
    const QFont font = TarvolinTheme::font(tokens::bodyMedium);
    return font.pixelSize() > 0 ? font.pixelSize() / double(tokens::bodyMedium.size) : 1.0;
}

} // namespace tarvolin
