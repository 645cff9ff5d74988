// Every distance and size of the server settings pages, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace server_settings_metrics {
// Shared by the pages.
inline constexpr int rowPaddingY = 8;
// On the roles page this is the side margin of the list in both forms and, in the wide form, also
// the space above the create button.
inline constexpr int rowGap = 12;
inline constexpr int lineGap = 2;
inline constexpr int smallGap = 4;
// Separates the role chips in the narrow list and pads them above and below.
inline constexpr int gap = 8;
inline constexpr int skeletonRows = 4;
inline constexpr int memberSkeletonRows = 5;
inline constexpr tokens::TextStyle meta = tokens::bodySmall;
// Built from the shared label style with only the weight changed, so it follows that token.
inline constexpr tokens::TextStyle strong = tokens::labelLarge.withWeight(tokens::bold);
// The overview.
inline constexpr int overviewInsetX = 24;
inline constexpr int overviewTop = 12;
inline constexpr int overviewBottom = 96;
inline constexpr int sideBySideFrom = 860;
inline constexpr int formMaxWidth = 520;
inline constexpr int previewWidth = 320;
inline constexpr int previewNarrowMax = 420;
inline constexpr int previewDrop = 20;
inline constexpr int columnsGap = 32;
inline constexpr int stackGap = 24;
inline constexpr int sectionPadding = 20;
inline constexpr int sectionInner = 12;
inline constexpr int iconPicker = 88;
// Caps the field in askRoleName(). Qt counts UTF-16 units there, so a character outside the basic
// plane, such as many emoji, uses two.
inline constexpr int nameLimit = 100;
inline constexpr int aboutLimit = 300;
inline constexpr int aboutMinLines = 3;
inline constexpr int aboutMaxLines = 6;
inline constexpr int tilesWideFrom = 420;
inline constexpr int tileGap = 8;
inline constexpr int tileRadius = 7;
inline constexpr int choiceRadius = 7;
inline constexpr qreal choiceBorderAlpha = 0.6;
inline constexpr qreal choiceTintAlpha = 0.07;
inline constexpr int dangerRadius = 7;
inline constexpr qreal dangerBorderAlpha = 0.35;
inline constexpr int dangerTextMax = 320;
inline constexpr tokens::TextStyle previewTitle = tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr qreal previewTitleSpacing = 0.5;
// The roles page.
inline constexpr int wideFrom = 600;
// At the narrowest wide layout, 600, the list and the divider of 1 leave 600 - 220 - 1 = 379 for
// the editor.
inline constexpr int roleColumn = 220;
inline constexpr int roleDot = 12;
inline constexpr int roleTagDot = 8;
// Used for both width and height, which makes the painted ellipse a circle.
inline constexpr int unsavedDot = 8;
// Also sizes the plus on the create chip, so both change together.
inline constexpr int lockIcon = 16;
inline constexpr int bannerIcon = 20;
inline constexpr int bannerRadius = 7;
inline constexpr int swatch = 32;
inline constexpr int swatchRing = 2;
inline constexpr int swatchInset = 3;
inline constexpr int groupRadius = 10;
inline constexpr int fieldGap = 16;
inline constexpr int barRoom = 88;
// Fixes the width of the name field and limits the note below it, which keeps their edges in line.
inline constexpr int askNameWidth = 360;
// The members page.
inline constexpr int memberAvatar = 32;
inline constexpr int ownerIcon = 16;
inline constexpr int searchIcon = 16;
inline constexpr int tagRadius = 5;
inline constexpr int tagPaddingX = 6;
inline constexpr int tagPaddingY = 1;
inline constexpr tokens::TextStyle tagText = tokens::labelMedium;
// The audit log.
inline constexpr int actorAvatar = 20;
// The channels page.
inline constexpr int channelRowHeight = 34;
inline constexpr int channelIndent = 16;
inline constexpr int editIcon = 16;
}  // namespace server_settings_metrics

} // namespace tarvolin
