// The side panel of the partner views: over the whole window, behind it a dimming barrier that
// closes the panel when pressed, the panel 400 px wide along the right edge and as high as the
// window, sliding in from the right. Escape closes it too.
#pragma once

#include "ui/common/panel_barrier.h"

#include <QCoroTask>

class QPropertyAnimation;

namespace tarvolin {

class PartnerPanel : public PanelBarrier
{
    Q_OBJECT

public:
    static constexpr int kWidth = 400;
    static constexpr int kSlideMs = 240;

    // Shows `child` in a panel over the window of `context`; the panel takes the child, which
    // keeps to the top unless it expands vertically.
    PartnerPanel(QWidget *context, QWidget *child);

protected:
    void arrange() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPropertyAnimation *m_slide = nullptr;
};

// Shows `child` in the side panel and completes once the panel has closed.
QCoro::Task<> openPartnerPanel(QWidget *context, QWidget *child);

} // namespace tarvolin
