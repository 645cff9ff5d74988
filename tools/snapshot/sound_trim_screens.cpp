// The sound part trimmer of a twelve-second file, wide and narrow.
#include "snapshot_screen.h"

#include "ui/server_expressions/sound_trim.h"

#include <QVBoxLayout>

#include <cmath>

namespace tarvolin {

namespace {

std::unique_ptr<QWidget> trimmer(int width)
{
    // Static, so that it outlives each screen returned from here and a trimmer may keep hold of
    // it.
    static SilentClips silence;
    auto screen = std::make_unique<QWidget>();
    screen->resize(width, 220);
    screen->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(screen.get());
    column->setContentsMargins(20, 20, 20, 20);
    QList<std::int64_t> peaks;
    // The product of sine and cosine stays within -1 and 1, so the peaks lie between 5 and 95; i =
    // 0 gives 50. A fixed formula draws the same waveform on every run.
    for (int i = 0; i < 48; ++i)
        peaks << std::int64_t(50 + 45 * std::sin(i * 0.45) * std::cos(i * 0.13));
    column->addWidget(new SoundTrim(peaks, 12'000, {3000, 7400}, "ogg", 1.0, silence, screen.get()));
    column->addStretch();
    return screen;
}

const SnapshotScreen wide("sound-trim-wide", [](SnapshotScene &) { return trimmer(640); });
const SnapshotScreen narrow("sound-trim-narrow", [](SnapshotScene &) { return trimmer(420); });

} // namespace

} // namespace tarvolin
