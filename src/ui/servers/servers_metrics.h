// Every distance the server dialogs use, by name.
#pragma once

#include "design_system/tokens.h"

namespace tarvolin::servers_metrics {

inline constexpr int dialogPadding = 24;
inline constexpr int moderationWidth = 420;
inline constexpr int rolesWidth = 380;
inline constexpr int inviteWidth = 460;
inline constexpr int channelDialogWidth = 480;
inline constexpr int createWidth = 480;
inline constexpr int createHeight = 600;
inline constexpr int channelSettingsWidth = 860;
inline constexpr int channelSettingsHeight = 640;
inline constexpr int sectionGap = 16;
inline constexpr int pageSectionGap = 20;
inline constexpr int seatsReadout = 96;
inline constexpr int topicLimit = 1024;
inline constexpr int topicMaxLines = 4;
inline constexpr int warningIcon = 16;
// Parts the title, the lines and their marks in the two lists of the server template page.
inline constexpr int labelGap = 8;
// TemplateInside adds this to its column spacing before a category heading, so the distance there
// is 8 + 4 = 12.
inline constexpr int hintGap = 4;
// RoleChip builds its left margin from this: 10 for the dot + 2 * 8 = 26. A change moves the dot
// and the name.
inline constexpr int chipGap = 8;
inline constexpr int buttonGap = 8;
// RoleChip does not follow this size; it draws a dot of its own size, 10.
inline constexpr int dotSize = 12;
inline constexpr int menuIcon = 16;
inline constexpr int codeBoxHeight = 44;
inline constexpr int codeBoxPadding = 12;
inline constexpr int codeFontSize = 16;
inline constexpr int codeBoneWidth = 120;
inline constexpr int codeBoneHeight = 14;
inline constexpr int codeBoneRadius = 5;
inline constexpr int buttonIcon = 16;
inline constexpr int reasonLimit = 512;
inline constexpr int reasonMaxLines = 3;
inline constexpr int nameLimit = 100;
inline constexpr int errorLines = 2;
inline constexpr tokens::TextStyle label = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle hint = tokens::bodySmall;

} // namespace tarvolin::servers_metrics
