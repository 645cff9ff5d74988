// RowsSkeleton: list rows to come, each a round picture and two lines, optionally a button at
// the end, with dividers between the rows.
#pragma once

#include "ui/skeletons/skeleton.h"

namespace tarvolin {

class RowsSkeleton : public Skeleton
{
    Q_OBJECT

public:
    RowsSkeleton(int count, bool trailing, QWidget *parent = nullptr, const SkeletonTiming &timing = {});
};

} // namespace tarvolin
