// Every distance and text style of the group dialogs, the group's title and its members panel.
#pragma once

#include "design_system/tokens.h"

#include <QtGlobal>

namespace tarvolin {

namespace groups_metrics {

// The dialogs.
inline constexpr int newGroupWidth = 440;
inline constexpr int groupDialogWidth = 460;
// Both the new group's name field and the rename field take this as their maximum length.
inline constexpr int nameLimit = 100;          // characters of a group's name
inline constexpr int sectionGap = 12;
inline constexpr int fieldGap = 6;

// The friend picker.
inline constexpr int pickerListMax = 300;
inline constexpr int rowAvatar = 32;
inline constexpr int rowGap = 12;
inline constexpr int rowPaddingY = 6;
// Also the size of the owner's mark in the face that addMemberFace() builds.
inline constexpr int ownerIcon = 16;
inline constexpr int ownerGap = 4;
inline constexpr tokens::TextStyle rowName = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle rowNote = tokens::bodySmall;

// The header title.
inline constexpr int titleIcon = 24;
inline constexpr int titleIconRadius = 5;
inline constexpr int titleGap = 8;
inline constexpr int titleFieldWidth = 280;
// Used by the label and by the field that replaces it, so the name keeps its font when editing
// starts.
inline constexpr tokens::TextStyle titleName = tokens::button;

// The members panel.
inline constexpr int panelPadding = 8;
inline constexpr tokens::TextStyle countStyle = tokens::bodySmall;
// Holds the 32 of the avatar with memberGap above and below, 40 in all, and leaves 4 over.
inline constexpr int memberRowHeight = 44;
// Shared by the hover fill of rows and by the leave button, so their corners match.
inline constexpr int memberRowRadius = 7;
inline constexpr int memberRowPaddingX = 6;
// Also the diameter given to the invite row's ring, so its text starts at 6 + 32 + 10 = 48, in
// line with names in rows of the same padding.
inline constexpr int memberAvatar = 32;
inline constexpr int memberGap = 4;
inline constexpr int memberTextGap = 10;
inline constexpr tokens::TextStyle memberName = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle memberNote = tokens::bodySmall;
inline constexpr tokens::TextStyle inviteTitle = tokens::labelLarge.withWeight(tokens::semiBold);
inline constexpr tokens::TextStyle labelText = tokens::bodySmall.withWeight(tokens::semiBold);
inline constexpr int plusIcon = 16;
inline constexpr int ringDashes = 16;
inline constexpr qreal ringInset = 0.5;
// Applied to the ring while the group has room; a full group's ring is drawn at 1.
inline constexpr qreal ringAlpha = 0.7;
inline constexpr int leaveHeight = 40;
inline constexpr int leaveIcon = 16;
inline constexpr int menuItemHeight = 48;

} // namespace groups_metrics

} // namespace tarvolin
