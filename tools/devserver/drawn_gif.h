// Small animated GIFs the dev server draws itself for its GIF stand-in: a ball that bounces over
// coloured bands, its colours and path from a seed, so a name always gives the same picture.
#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>

namespace tarvolin {

namespace drawn_gif {

inline constexpr int kFrames = 10;

// A looping GIF89a of `size` with kFrames frames.
QByteArray draw(QSize size, std::uint64_t seed);

} // namespace drawn_gif

} // namespace tarvolin
