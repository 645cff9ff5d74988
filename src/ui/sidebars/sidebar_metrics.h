// Every distance, size and duration of the sidebars and their rows, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace sidebar_metrics {
// Sources that include this header share one inline definition, fixed at compile time, so a
// changed value takes effect only where they are rebuilt.
inline constexpr int listInsetX = 8;           // rows stand 8 pixels from the column's edges
inline constexpr int gap = 8;                  // the gap above the first group and the sessions
inline constexpr int rowHeight = 34;
inline constexpr int homeRowHeight = 40;
inline constexpr int personHeight = 30;
inline constexpr int personIndent = 24;
inline constexpr int nestedIndent = 20;
inline constexpr int labelHeight = 28;         // a group label with its space above
inline constexpr int labelPaddingX = 8;
inline constexpr int chevron = 12;
inline constexpr int chevronGap = 4;
inline constexpr int smallAction = 28;
inline constexpr int smallActionIcon = 16;
inline constexpr int actionsGap = 2;
inline constexpr int markIcon = 16;
inline constexpr int markGap = 6;
inline constexpr int personAvatar = 20;
inline constexpr int conversationAvatar = 32;
inline constexpr int draftIcon = 14;
inline constexpr int draftGap = 4;
// withWeight works at compile time and yields a new style, so the shared token keeps its own
// weight. The other weighted styles below are built the same way.
inline constexpr tokens::TextStyle draftText = tokens::labelMedium.withWeight(tokens::medium);
inline constexpr tokens::TextStyle countText = tokens::bodySmall.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle smallCountText =
    tokens::labelMedium.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle footerText = tokens::bodySmall.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle noteText = tokens::bodySmall;
inline constexpr int footerMinHeight = 32;
inline constexpr int footerRadius = 5;
inline constexpr int footerIconGap = 8;
inline constexpr int noteHeight = 36;          // 8 above and below a 20-pixel line
inline constexpr int noteInsetX = 16;
inline constexpr int playedHeight = 20;
inline constexpr int playedRadius = 3;
inline constexpr int playedPaddingX = 6;
inline constexpr int playedIcon = 12;
inline constexpr int playedGap = 4;
inline constexpr int playedNameMax = 90;
inline constexpr tokens::TextStyle playedText = tokens::labelMedium.withWeight(tokens::semiBold);
// Weight and line height are both overridden here, in a chain; the other styles in this header
// change the weight at most.
inline constexpr tokens::TextStyle liveText =
    tokens::labelMedium.withWeight(tokens::bold).withLineHeight(1.5);
inline constexpr int liveRadius = 3;
inline constexpr int livePaddingX = 6;
inline constexpr int dropRadius = 7;
inline constexpr int dropMs = 180;
inline constexpr int dragCardRadius = 7;
inline constexpr int dragCardPaddingX = 8;
inline constexpr int dragCardPaddingY = 4;
inline constexpr int dragCardGap = 8;
inline constexpr tokens::TextStyle dragCardText = tokens::labelLarge.withWeight(tokens::semiBold);
// A fraction rather than a pixel count, hence qreal: 0.4 leaves 40 percent.
inline constexpr qreal draggedOpacity = 0.4;
inline constexpr int chevronTurnMs = 160;
inline constexpr int bottomSpace = 80;          // the own-account card over the column's foot
// SwitchField returns this from sizeHint under a Fixed vertical policy, so it sets the field's
// real height. The icon is centred in it: (32 - 16) / 2 leaves 8 pixels above.
inline constexpr int searchHeight = 32;
inline constexpr int searchPaddingX = 8;
inline constexpr int searchRadius = 7;
inline constexpr int searchIcon = 16;
// SwitchField takes this off the label's width twice, once after the icon and once before the
// shortcut, so one more pixel here costs the label two.
inline constexpr int searchGap = 8;
inline constexpr tokens::TextStyle searchText = tokens::bodySmall;
// The shortcut is measured in this style before the label is laid out, so a larger style narrows
// the label instead of running over it.
inline constexpr tokens::TextStyle searchKeys = tokens::labelMedium;
inline constexpr int homeTop = 8;
}  // namespace sidebar_metrics

} // namespace tarvolin
