#include "ui/partners/partner_panel.h"

#include "design_system/motion.h"
#include "l10n/l10n.h"
#include "ui/common/keep_on_top.h"
#include "ui/common/surface_fill.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tarvolin {

namespace {

// Black at 0x52 of 0xFF.
const QColor kBarrier(0, 0, 0, 0x52);

} // namespace

PartnerPanel::PartnerPanel(QWidget *context, QWidget *child)
    : QWidget(context->window()), m_panel(new QWidget(this)), m_focusBefore(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("partnerPanelBarrier"));
    setAccessibleName(L10n::of().close());
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("partnerPanel"));
    new SurfaceFill(m_panel);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    // A child that asks for height (a list that scrolls) takes the panel's; others keep to the top.
    if (child->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) {
        column->addWidget(child, 1);
    } else {
        column->addWidget(child, 0, Qt::AlignTop);
        column->addStretch(1);
    }
    parentWidget()->installEventFilter(this);
    // Opened from a dialog (a profile), it stands in front of the dialog's layer.
    new KeepOnTop(this);
    arrange();
    show();
    raise();
    child->setFocus(Qt::OtherFocusReason);
    if (const int ms = motion::duration(kSlideMs); ms > 0) {
        m_slide = new QPropertyAnimation(m_panel, "pos", this);
        m_slide->setDuration(ms);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        m_slide->setStartValue(QPoint(width(), 0));
        m_slide->setEndValue(m_panel->pos());
        m_panel->move(width(), 0);
        m_slide->start();
    }
}

void PartnerPanel::arrange()
{
    setGeometry(parentWidget()->rect());
    const int wide = std::min(kWidth, width());
    if (m_slide && m_slide->state() == QAbstractAnimation::Running)
        m_slide->stop();
    m_panel->setGeometry(width() - wide, 0, wide, height());
}

void PartnerPanel::close()
{
    if (isHidden())
        return;
    hide();
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
    deleteLater();
}

bool PartnerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void PartnerPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PartnerPanel::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void PartnerPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kBarrier);
}

QCoro::Task<> openPartnerPanel(QWidget *context, QWidget *child)
{
    QPointer panel(new PartnerPanel(context, child));
    co_await qCoro(panel.data(), &PartnerPanel::closed);
}

} // namespace tarvolin
