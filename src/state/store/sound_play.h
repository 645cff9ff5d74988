// The soundboard sound that one person is playing in voice, and how long it is shown.
#pragma once

#include <QString>

#include <chrono>

namespace tarvolin {

struct SoundPlay
{
    QString emoji;
    QString name;
    QString soundId;
};

// The part from `startMs` to `endMs`, truncated to whole milliseconds and kept between 300 ms and
// 5 s, so that a broken or endless part neither flickers nor stays.
std::chrono::milliseconds soundPlayLength(double startMs, double endMs);

} // namespace tarvolin
