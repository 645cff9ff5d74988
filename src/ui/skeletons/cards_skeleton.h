// CardsSkeleton: three cards to come, each a face, a title, a time and two lines of text.
#pragma once

#include "ui/skeletons/skeleton.h"

namespace tarvolin {

class CardsSkeleton : public Skeleton
{
    Q_OBJECT

public:
    explicit CardsSkeleton(QWidget *parent = nullptr, const SkeletonTiming &timing = {});
};

} // namespace tarvolin
