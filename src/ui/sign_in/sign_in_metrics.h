// Every distance of the sign-in page, by name.
#pragma once

namespace tarvolin {

namespace sign_in_metrics {
inline constexpr int columnWidth = 400;   // at most
inline constexpr int margin = 24;
inline constexpr int subtitleGap = 8;     // title to subtitle
inline constexpr int stepGap = 24;        // subtitle to the step's rows
inline constexpr int rowGap = 16;
inline constexpr int smallGap = 8;
inline constexpr int errorGap = 12;
inline constexpr int fieldLabelGap = 4;
inline constexpr int noteLines = 3;       // of a field's hint or error
inline constexpr int logo = 30;
inline constexpr int logoGap = 8;
inline constexpr int discordIcon = 20;
inline constexpr int spinner = 18;
inline constexpr int spinnerStroke = 2;
inline constexpr int spinnerTurnMs = 1000;
inline constexpr int noteRadius = 5;
inline constexpr int notePadding = 12;
inline constexpr int noteIcon = 16;
inline constexpr int noteGap = 8;
inline constexpr int codeTextSize = 20;
inline constexpr int codeLetterSpacing = 6;
inline constexpr int displayNameLimit = 32;   // grapheme clusters
}  // namespace sign_in_metrics

} // namespace tarvolin
