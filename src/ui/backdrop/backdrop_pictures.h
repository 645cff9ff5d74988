// The two backdrop layers that cost real work, each made once and kept: the user's own picture
// scaled down (and blurred), shared by every chat pane through a cache of one entry, and the
// vector pattern rasterised once per process.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace tarvolin {

namespace backdrop {

inline constexpr int kBlurredWidth = 480;
inline constexpr int kSharpWidth = 2560;
inline constexpr qreal kBlurSigma = 12;

// The own picture ready to show: decoded at most 480 pixels wide and blurred, or 2560 wide
// sharp. The very same bytes object with the same flag gives the same result, a failure (null)
// included; anything else replaces the one entry.
std::shared_ptr<const QImage> photo(const QByteArray &bytes, bool blur);

// A Gaussian blur with edge pixels extended outwards, into a picture of the same size.
QImage blurred(const QImage &image, qreal sigma);

// The pattern asset drawn at twice its size into a square of round(2 · width) pixels; null when
// it cannot be rendered, and the next call tries again.
std::shared_ptr<const QImage> pattern(const QString &asset = {});

}  // namespace backdrop

} // namespace tarvolin
