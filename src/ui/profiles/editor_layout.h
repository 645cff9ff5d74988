// The profile editor's layout by window size, and the bio field's counter: pure rules the views
// follow.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tarvolin {

namespace editor_layout {

enum class Columns { One, Two, Three };

// Three from 1100 wide, two from 720, else one.
Columns columnsFor(int windowWidth);
// The preview column of the three-column layout: 420 when (W − 32 − 300) × 0.36 is over 420,
// else 380.
int previewWidth(int windowWidth);

inline constexpr int bioLimit = 190;   // grapheme clusters
inline constexpr int bioCounterFrom = 30;
inline constexpr int bioWarningFrom = 10;

enum class CounterTone { Muted, Warning };
struct BioCounter
{
    int remaining = 0;
    CounterTone tone = CounterTone::Muted;
};
// The number left under the bio field, shown only from 30 left; from 10 left in the warning colour.
std::optional<BioCounter> bioCounter(QStringView bio);

}  // namespace editor_layout

} // namespace tarvolin
