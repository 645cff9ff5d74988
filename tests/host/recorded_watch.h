// A keyboard watch that only keeps the keys it was last asked to watch.
#pragma once

#include "host/services/global_keys.h"

#include <vector>

namespace tarvolin::host {

class RecordedWatch : public KeyboardWatch
{
public:
    bool watch(const std::vector<int> &vks) override
    {
        watched = vks;
        return true;
    }
    std::vector<int> watched;
};

} // namespace tarvolin::host
