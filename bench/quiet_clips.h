// A clip player that plays nothing, for benchmarks of a call.
#pragma once

#include "state/sounds/clips.h"

namespace tarvolin {

class QuietClips : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override {}
};

} // namespace tarvolin
