// Every distance of first steps, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin {

namespace first_steps_metrics {
// Compared with a strict less-than: 519 stacks the cards, 520 keeps two columns.
inline constexpr int narrowBelow = 520;
inline constexpr int maxWidth = 600;
inline constexpr int padding = 24;
// The FirstSteps constructor has a local variable of the same name that hides this one, so it has
// to use the qualified name.
inline constexpr tokens::TextStyle title = tokens::titleLarge.withWeight(tokens::bold);
inline constexpr tokens::TextStyle cardTitle = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle smallText = tokens::bodySmall;
inline constexpr int subtitleGap = 4;
inline constexpr int sectionGap = 20;
inline constexpr int cardGap = 12;
inline constexpr int buttonGap = 12;
inline constexpr int stackedGap = 8;
inline constexpr int footnoteGap = 12;
// Applies in the wide form only; arrange() sets the minimum back to 0 when the buttons stack.
inline constexpr int mainButtonMin = 200;
// A goal card.
inline constexpr int cardRadius = 10;
// A card's text starts at cardInset + iconBox + iconGap, which is 12 + 44 + 12 = 68.
inline constexpr int cardInset = 12;
inline constexpr int iconBox = 44;
inline constexpr int iconBoxRadius = 7;
inline constexpr int goalIcon = 20;
inline constexpr int iconGap = 12;
inline constexpr int cardTextGap = 2;
inline constexpr qreal selectedTint = 0.08;
// The reminder row.
inline constexpr int rowMinHeight = 52;
inline constexpr int rowLeft = 16;
// The row's hover fill reads this too, to stop short of the close button.
inline constexpr int rowRight = 8;
inline constexpr int rowIcon = 20;
inline constexpr int rowChevron = 16;
}  // namespace first_steps_metrics

} // namespace tarvolin
