// Every distance the soundboard, the voice invites and the own card use, by name.
#pragma once

namespace tarvolin {

namespace voice_panels_metrics {
// The soundboard's grid.
inline constexpr int tileGap = 4;
inline constexpr int wideColumns = 3;     // sheet and popup
inline constexpr int inlineColumns = 2;
inline constexpr int searchFromSounds = 7;   // the inline form's search field from this many sounds
inline constexpr int maxServerSounds = 24;
inline constexpr int tileMinHeight = 44;
inline constexpr int sheetTileMinHeight = 64;
inline constexpr int tileEmoji = 20;
inline constexpr int sheetTileEmoji = 22;
inline constexpr int tilePadding = 8;
inline constexpr int tileRadius = 8;
inline constexpr int tileStopIcon = 14;
inline constexpr int progressBar = 3;
inline constexpr double unplayableOpacity = 0.45;
inline constexpr int panelPadding = 12;
inline constexpr int panelSpacing = 8;

// The soundboard popup, in window coordinates.
inline constexpr int popupWidth = 520;
inline constexpr int popupMargin = 12;       // from the window's left and right edges
inline constexpr int popupTopMargin = 8;     // from the window's top or the room's header
inline constexpr int popupAnchorGap = 10;    // between the popup's bottom and the anchor's top
inline constexpr int popupMinHeight = 240;
inline constexpr int roomHeader = 52;
inline constexpr int popupArrow = 8;
inline constexpr double sheetMaxShare = 0.8;

// The voice invite dialog.
inline constexpr int inviteDialogWidth = 440;
inline constexpr int friendListMaxHeight = 264;
inline constexpr int friendRowMinHeight = 48;
inline constexpr int friendAvatar = 32;
inline constexpr int inviteButtonHeight = 32;
inline constexpr int narrowInviteButtonHeight = 40;
inline constexpr int linkBoxHeight = 40;
inline constexpr int copiedFor = 2000;   // ms

// The card of an invite link in chat.
inline constexpr int cardMaxWidth = 432;
inline constexpr int cardPicture = 48;
inline constexpr int faceSize = 20;
inline constexpr int faceRing = 2;
inline constexpr int faceStep = 14;
inline constexpr int facesShown = 5;
inline constexpr double deadCardOpacity = 0.75;

// The own card and the voice panel.
inline constexpr int meCardWidth = 353;
inline constexpr int mePanelMinHeight = 58;
inline constexpr int meAvatar = 32;
inline constexpr int panelButton = 32;
inline constexpr int signalBarWidth = 3;
inline constexpr int signalBarGap = 2;
inline constexpr int signalBars[] = {5, 8, 12};
inline constexpr double signalDimmed = 0.3;
inline constexpr int noteStripe = 3;
inline constexpr int liveDot = 8;
inline constexpr double stopBorderAlpha = 0.45;
}  // namespace voice_panels_metrics

} // namespace tarvolin
