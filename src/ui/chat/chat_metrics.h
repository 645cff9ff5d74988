// Every distance, size and duration of the chat pane, its message list and its tiles, by name.
#pragma once

#include <QMargins>
#include <QSize>

#include <chrono>

namespace tarvolin {

namespace chat_metrics {
// Rows of the list.
inline constexpr int rowLeft = 16;
inline constexpr int rowRight = 16;
inline constexpr int rowBottom = 1;
inline constexpr int rowTopGrouped = 1;
inline constexpr int rowTopDense = 8;
inline constexpr int rowTop = 12;
inline constexpr int sideBar = 2;          // drawn inside the 16-pixel left space
inline constexpr int leading = 40;          // the avatar's or the time's column
inline constexpr int leadingGap = 12;
inline constexpr int avatarTopQuoted = 24;
inline constexpr int avatarTop = 2;
inline constexpr int newestGap = 16;        // under the newest message
inline constexpr int estimatedRow = 44;     // a row not yet laid out
inline constexpr int headerGap = 8;
inline constexpr int pinIcon = 14;
inline constexpr int lineHeight = 20;       // one line of small print: header, quote, origin
inline constexpr int pieceGap = 4;          // between the pieces of a tile
inline constexpr int dayLineHeight = 28;
inline constexpr int topicDivider = 20;     // the line between a channel's name and its topic

// Pictures and files.
inline constexpr int pictureMaxWidth = 400;
inline constexpr int pictureMaxHeight = 320;
inline constexpr int pictureRadius = 10;
inline constexpr int fileCardHeight = 56;
inline constexpr int fileCardWidth = 400;
inline constexpr int fileIcon = 24;
inline constexpr int gifWide = 240;
inline constexpr int gifNarrow = 200;
inline constexpr int stickerWide = 160;
inline constexpr int stickerNarrow = 128;

// Link previews.
inline constexpr int embedLinkWidth = 440;
inline constexpr int embedVideoWidth = 480 + 27;
inline constexpr int embedVerticalMax = 320;
inline constexpr int embedPadding = 12;
inline constexpr int embedBar = 3;
inline constexpr int embedRadius = 7;
inline constexpr int embedPictureHeight = 220;
inline constexpr int mediaRadius = 5;
// The card of an invite link.
inline constexpr int inviteLinkWidth = 432;
inline constexpr int inviteLinkPicture = 48;
inline constexpr int inviteLinkButton = 32;
inline constexpr int inviteLinkFace = 20;
inline constexpr int inviteLinkFaceStep = 14;
inline constexpr int inviteLinkFacesShown = 5;
inline constexpr double inviteLinkDeadOpacity = 0.75;
inline constexpr int playButton = 56;

// Reactions.
inline constexpr int chipHeight = 26;
inline constexpr int chipGap = 4;
inline constexpr int chipFace = 18;
inline constexpr int chipPadding = 8;

// The failed line.
inline constexpr int failedLine = 28;

// The hover toolbar.
inline constexpr int toolbarAbove = 12;
inline constexpr int toolbarRight = 16;
inline constexpr int quickButton = 32;
inline constexpr int quickFace = 20;

// Opacity of a copy still on its way.
inline constexpr double pendingOpacity = 0.55;

// Scrolling: the arrows' step and one wheel notch.
inline constexpr int keyStep = 40;
inline constexpr int wheelStep = 48;

// Paging and jumps.
inline constexpr int olderWithin = 600;      // px from the oldest end that ask for a page
inline constexpr int jumpSteps = 80;
inline constexpr double jumpAlignment = 0.3; // from the newest end
inline constexpr std::chrono::milliseconds highlightFor{1600};
inline constexpr std::chrono::milliseconds jumpScroll{250};
inline constexpr int glideWithin = 3;         // viewports; farther jumps land at once

// Grouping.
inline constexpr qint64 groupWithinMs = 5 * 60 * 1000;

// The pane.
inline constexpr int bannerHeight = 28;
inline constexpr int newBarInset = 16;
inline constexpr int newBarTop = 8;
inline constexpr int newBarHeight = 32;
inline constexpr int dropMargin = 16;
inline constexpr int dropRadius = 10;
inline constexpr double dropOpacity = 0.92;
// The viewer of a message too long to show in the list.
inline constexpr QSize wholeTextSize{720, 560};
inline constexpr QMargins wholeTextMargins{24, 24, 24, 16};

}  // namespace chat_metrics

} // namespace tarvolin
