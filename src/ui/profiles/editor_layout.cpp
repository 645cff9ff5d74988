/*
 * Turns a window width into a number of columns and a preview width, and a bio into the count left
 * under its field, keeping no state.
 */
#include "ui/profiles/editor_layout.h"

#include "design_system/graphemes.h"

namespace tarvolin {

namespace editor_layout {

namespace {
constexpr int kThreeFrom = 1100;
constexpr int kTwoFrom = 720;
constexpr int kInsets = 32;
constexpr int kSideWidth = 300;
constexpr double kPreviewShare = 0.36;
constexpr int kPreviewWide = 420;
constexpr int kPreviewNarrow = 380;
}  // namespace

Columns columnsFor(int windowWidth)
{
    if (windowWidth >= kThreeFrom)
        return Columns::Three;
    return windowWidth >= kTwoFrom ? Columns::Two : Columns::One;
}

int previewWidth(int windowWidth)
{
    // The wide preview starts at a window width of 1499, where 1167 × 0.36 gives 420.12.
    return (windowWidth - kInsets - kSideWidth) * kPreviewShare > kPreviewWide ? kPreviewWide : kPreviewNarrow;
}

// 160 graphemes leave 30 and give a muted counter, 180 leave 10 and warn; past 190 the count is
// negative.
std::optional<BioCounter> bioCounter(QStringView bio)
{
    const int remaining = bioLimit - graphemeCount(bio);
    if (remaining > bioCounterFrom)
        return std::nullopt;
    return BioCounter{remaining, remaining > bioWarningFrom ? CounterTone::Muted : CounterTone::Warning};
}

}  // namespace editor_layout

} // namespace tarvolin
