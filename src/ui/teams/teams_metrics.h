// Every distance of the find-a-team screens, by name.
#pragma once

namespace tarvolin::teams_metrics {

inline constexpr int rowInset = 16;
inline constexpr int rowInsetCompact = 12;
inline constexpr int rowPaddingY = 10;
inline constexpr int selectedBar = 3;
inline constexpr int seatsFrom = 520;        // a row's width over the text scale
inline constexpr int actionFrom = 640;
inline constexpr int actionWidth = 168;
inline constexpr int rowSeat = 24;
inline constexpr int viewSeat = 28;
inline constexpr int seatGap = 6;
inline constexpr int seatLabelGap = 8;
inline constexpr int maxSeats = 8;
inline constexpr int rowStoreIcon = 14;
inline constexpr int viewStoreIcon = 18;
inline constexpr int groupPoster = 48;
inline constexpr int groupPosterCompact = 40;
inline constexpr int heroPoster = 96;
inline constexpr int heroTop = 64;
inline constexpr int heroInset = 20;
inline constexpr int bodyInset = 20;
inline constexpr int actionHeight = 44;
inline constexpr int roundButton = 36;
inline constexpr int searchHeight = 40;
inline constexpr int searchMaxWidth = 420;
inline constexpr int headerGap = 12;
inline constexpr int headerGapStacked = 8;
inline constexpr int columnPadding = 16;
inline constexpr int pageEndFill = 600;      // the next page is asked this far before the end
inline constexpr int typingMs = 250;
inline constexpr int undoMs = 4000;
inline constexpr int dialogWidth = 440;
inline constexpr int filterRowHeight = 40;
inline constexpr double completeOpacity = 0.55;

} // namespace tarvolin::teams_metrics
