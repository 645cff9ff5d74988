// PeopleSkeleton: a list of people to come, each an avatar and a name, under an optional heading.
#pragma once

#include "ui/skeletons/skeleton.h"

namespace tarvolin {

class PeopleSkeleton : public Skeleton
{
    Q_OBJECT

public:
    PeopleSkeleton(int count, bool heading, QWidget *parent = nullptr, const SkeletonTiming &timing = {});
};

} // namespace tarvolin
