// Skeleton: a loading placeholder that shows its bones only once loading has taken longer than
// a moment, so that a fast load never flashes it. Until then it is an empty 0 x 0 box.
#pragma once

#include "ui/skeletons/skeleton_metrics.h"

#include <QWidget>

class QTimer;

namespace tarvolin {

// How long placeholders wait; tests shorten it.
struct SkeletonTiming {
    int delayMs = skeleton_metrics::delayMs;   // before a Skeleton shows its bones
    int slowMs = skeleton_metrics::slowMs;     // before AppSkeleton shows its connecting notice
};

class Skeleton : public QWidget
{
    Q_OBJECT

public:
    // Takes `bones` over.
    explicit Skeleton(QWidget *bones, QWidget *parent = nullptr, const SkeletonTiming &timing = {});

    QWidget *bones() const { return m_bones; }

    // Skeletons inside `area` show their bones at once, for placeholders that stand in a
    // placeholder which is itself already shown.
    static void showAtOnce(QWidget *area);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isInsideShowAtOnce() const;
    void reveal();
    void nameInLanguage();

    QWidget *m_bones;
    QTimer *m_delay;
    bool m_shown = false;
};

} // namespace tarvolin
