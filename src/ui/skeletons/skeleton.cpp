#include "ui/skeletons/skeleton.h"

#include "l10n/active_language.h"
#include "l10n/l10n.h"

#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

namespace {
constexpr char kShowAtOnce[] = "skeletonShowsAtOnce";
}

Skeleton::Skeleton(QWidget *bones, QWidget *parent, const SkeletonTiming &timing)
    : QWidget(parent), m_bones(bones), m_delay(new QTimer(this))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_bones);
    m_bones->hide();
    m_delay->setSingleShot(true);
    // A coarse timer may fire a little early, and the delay is a promise not to show sooner.
    m_delay->setTimerType(Qt::PreciseTimer);
    connect(m_delay, &QTimer::timeout, this, &Skeleton::reveal);
    m_delay->start(timing.delayMs);
    nameInLanguage();
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, &Skeleton::nameInLanguage);
}

void Skeleton::showAtOnce(QWidget *area)
{
    area->setProperty(kShowAtOnce, true);
}

void Skeleton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown && isInsideShowAtOnce())
        reveal();
}

bool Skeleton::isInsideShowAtOnce() const
{
    for (const QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (above->property(kShowAtOnce).toBool())
            return true;
    }
    return false;
}

void Skeleton::reveal()
{
    m_delay->stop();
    m_shown = true;
    m_bones->show();
}

void Skeleton::nameInLanguage()
{
    // Screen readers hear one placeholder, not its bones, which have nothing to say.
    setAccessibleName(L10n::of().loading());
}

} // namespace tarvolin
