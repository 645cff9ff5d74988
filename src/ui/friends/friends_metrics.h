// Distances of the friends page, its Now panel and the message requests page.
#pragma once

namespace tarvolin::friends_metrics {

inline constexpr int pagePaddingX = 24;
inline constexpr int pageGap = 12;
inline constexpr int rowPaddingX = 8;
inline constexpr int rowPaddingY = 8;
inline constexpr int rowGap = 12;
inline constexpr int rowAvatar = 40;
inline constexpr int chipGap = 8;
inline constexpr int fieldMaxWidth = 560;
// The Now panel stands beside the page from this window width on.
inline constexpr int nowFromWindowWidth = 1100;
inline constexpr int nowWidth = 320;
inline constexpr int nowPaddingX = 12;
inline constexpr int nowPaddingTop = 12;
inline constexpr int nowPaddingBottom = 24;
inline constexpr int sectionGap = 8;
inline constexpr int cardGap = 8;
inline constexpr int cardPadding = 12;
inline constexpr int cardRadius = 7;
inline constexpr int smallAvatar = 24;
inline constexpr int roomTile = 40;
inline constexpr int tileRadius = 5;
inline constexpr int roomAvatarsShown = 5;
inline constexpr int roomAvatarStep = 22;
inline constexpr int roomAvatarBox = 28;
inline constexpr int playerHeight = 34;
inline constexpr int quietIcon = 32;
// The requests page.
inline constexpr int requestsMaxWidth = 720;
inline constexpr int requestsPadding = 16;
inline constexpr int requestTitleGap = 12;

} // namespace tarvolin::friends_metrics
