// ShotsSkeleton: a grid of pictures to come, three to a row, each 16 : 9 with a caption.
#pragma once

#include "ui/skeletons/skeleton.h"

namespace tarvolin {

class ShotsSkeleton : public Skeleton
{
    Q_OBJECT

public:
    explicit ShotsSkeleton(QWidget *parent = nullptr, const SkeletonTiming &timing = {});
};

} // namespace tarvolin
