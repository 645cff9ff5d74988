#include "ui/partners/partner_panel.h"

#include "design_system/motion.h"
#include "l10n/l10n.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/surface_fill.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Black at 0x52 of 0xFF.
const QColor kBarrier(0, 0, 0, 0x52);

} // namespace

PartnerPanel::PartnerPanel(QWidget *context, QWidget *child) : PanelBarrier(context->window())
{
    setObjectName(QStringLiteral("partnerPanelBarrier"));
    setAccessibleName(L10n::of().close());
    panel()->setObjectName(QStringLiteral("partnerPanel"));
    new SurfaceFill(panel());
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    // A child that asks for height (a list that scrolls) takes the panel's; others keep to the top.
    if (child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) {
        column->addWidget(child, 1);
    } else {
        column->addWidget(child, 0, Qt::AlignTop);
        column->addStretch(1);
    }
    // Opened from a dialog (a profile), it stands in front of the dialog's layer.
    new KeepOnTop(this);
    arrange();
    show();
    raise();
    child->setFocus(Qt::OtherFocusReason);
    if (const int ms = motion::duration(kSlideMs); ms > 0) {
        m_slide = new QPropertyAnimation(panel(), "pos", this);
        m_slide->setDuration(ms);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        m_slide->setStartValue(QPoint(width(), 0));
        m_slide->setEndValue(panel()->pos());
        panel()->move(width(), 0);
        m_slide->start();
    }
}

void PartnerPanel::arrange()
{
    setGeometry(parentWidget()->rect());
    const int wide = std::min(kWidth, width());
    if (m_slide && m_slide->state() == QAbstractAnimation::Running)
        m_slide->stop();
    panel()->setGeometry(width() - wide, 0, wide, height());
}

void PartnerPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kBarrier);
}

QCoro::Task<> openPartnerPanel(QWidget *context, QWidget *child)
{
    auto *panel = new PartnerPanel(context, child);
    co_await panel->untilClosed();
}

} // namespace tarvolin
