// MessagesSkeleton: chat messages to come, each an avatar, a name with a time and a few lines.
// From the bottom it sits at the bottom like a chat and is cut off at the top when too tall.
#pragma once

#include "ui/skeletons/skeleton.h"

namespace tarvolin {

class MessagesSkeleton : public Skeleton
{
    Q_OBJECT

public:
    MessagesSkeleton(int count, bool fromBottom, QWidget *parent = nullptr, const SkeletonTiming &timing = {});
};

} // namespace tarvolin
