/*
 * Shows a message with a reset and a save button, which call functions supplied by the owner. Text
 * and colours follow from m_error, set by the owner, and m_warning, set by warn(), and refresh()
 * applies both. While not hidden, the bar holds a count on the UnsavedGuard found from its parent,
 * whose warned signal makes it turn to the danger colour and shake. The owner must call
 * arrangeOver() after a resize or a change of visibility, because the bar does not place itself.
 */
#include "ui/settings/save_bar.h"

#include "design_system/looks.h"
#include "design_system/motion.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/theme_change.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/unsaved_guard.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tarvolin {

using namespace settings_metrics;

SaveBar::SaveBar(std::function<void()> onReset, std::function<void()> onSave, QWidget *parent)
    : QWidget(parent), m_warningTimer(new QTimer(this))
{
    const L10n &l10n = L10n::of();
    setAccessibleName(l10n.unsavedChanges());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(barPaddingLeft, barPadding, barPadding, barPadding);
    row->setSpacing(barGap);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    m_reset = new QPushButton(l10n.reset(), this);
    // Has no label yet; refresh() sets it to save or try again depending on the error.
    m_save = new QPushButton(this);
    setLook(m_save, looks::filled);
    for (QPushButton *button : {m_reset, m_save}) {
        button->setMinimumSize(barButtonWidth, barButtonHeight);
        row->addWidget(button);
    }
    connect(m_reset, &QPushButton::clicked, this, [onReset = std::move(onReset)] { onReset(); });
    connect(m_save, &QPushButton::clicked, this, [onSave = std::move(onSave)] { onSave(); });

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(barShadowBlur);
    shadow->setOffset(0, barShadowY);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, barShadowAlpha));
    setGraphicsEffect(shadow);

    m_warningTimer->setSingleShot(true);
    m_warningTimer->setInterval(warningMs);
    connect(m_warningTimer, &QTimer::timeout, this, [this] {
        m_warning = false;
        refresh();
    });
    refresh();
}

SaveBar::~SaveBar()
{
    // Gives back the count if the bar is destroyed while showing, so the guard is not left holding
    // it.
    release();
}

void SaveBar::setBusy(bool busy)
{
    // Both buttons are blocked, so a running save can be neither repeated nor reset from the bar.
    m_reset->setEnabled(!busy);
    m_save->setEnabled(!busy);
}

void SaveBar::setError(const std::optional<QString> &error)
{
    m_error = error;
    refresh();
}

qreal SaveBar::shakeOffset(qreal v)
{
    // A sine of shakeSwings full cycles whose height shrinks linearly with v. It is 0 at v = 0,
    // and the factor 1 - v makes it 0 at v = 1, so the bar ends exactly on its base position.
    return std::sin(std::numbers::pi * v * 2 * shakeSwings) * shakeWidth * (1 - v);
}

QString SaveBar::message(bool warning, const std::optional<QString> &error)
{
    const L10n &l10n = L10n::of();
    // A warning takes precedence over an error; when it times out the error text comes back.
    if (warning)
        return l10n.saveOrResetYourChanges();
    if (!error)
        return l10n.youHaveUnsavedChanges();
    // The error follows a lead-in phrase, so its first letter is lowered; an empty text has no
    // first letter to touch.
    QString lowered = *error;
    if (!lowered.isEmpty())
        lowered[0] = lowered[0].toLower();
    return l10n.couldNotSave() + lowered
           + l10n.yourChangesAreStillHere();
}

QRect SaveBar::placeIn(const QRect &area, int height)
{
    // Never wider than barMaxWidth, and 0 instead of negative when the area is narrower than its
    // two margins.
    const int width = qMax(0, qMin(barMaxWidth, area.width() - 2 * barMargin));
    // QRect::bottom() is one less than top plus height, hence the + 1. With an area 400 high from
    // 0, a margin of 16 and a bar height of 50, the top is 399 + 1 - 16 - 50 = 334.
    return QRect(area.left() + barMargin, area.bottom() + 1 - barMargin - height, width, height);
}

void SaveBar::arrangeOver(QWidget *body, const QRect &area, int room)
{
    // isHidden() reports an explicit hide only, so a bar whose page is not on screen yet still
    // gets its room.
    const bool shown = !isHidden();
    if (body)
        body->setGeometry(area.adjusted(0, 0, 0, shown ? -room : 0));
    if (shown) {
        place(placeIn(area, sizeHint().height()));
        // Keeps the bar above sibling widgets that would otherwise cover it.
        raise();
    }
}

QString SaveBar::text() const
{
    return m_text->text();
}

QSize SaveBar::sizeHint() const
{
    return QSize(barMaxWidth, layout()->sizeHint().height());
}

void SaveBar::place(const QRect &base)
{
    // Remembered because the shake offsets the bar from this rectangle and not from its current,
    // already shifted one.
    m_base = base;
    setGeometry(base);
}

void SaveBar::refresh()
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    m_text->setText(message(m_warning, m_error));
    QFont font = m_text->font();
    font.setWeight(m_warning ? QFont::DemiBold : QFont::Normal);
    m_text->setFont(font);
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::WindowText, m_warning || m_error ? palette.danger : palette.text);
    m_text->setPalette(colours);
    m_save->setText(m_error ? l10n.tryAgain() : l10n.save());
    update();
}

void SaveBar::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_warning ? mix(palette.surfaceRaised, palette.danger, barWarnBlend)
                                  : palette.surfaceRaised;
    paintOutlinedBox(p, rect(), barRadius, QPen(m_warning ? palette.danger : palette.borderStrong, 1), fill);
}

void SaveBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asks again on the actual showing, since the guard found for the parent may differ from the
    // one found earlier.
    holdGuard();
}

void SaveBar::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Hiding only an ancestor leaves isHidden() false, so unsaved changes on a page that is out of
    // sight keep their count.
    if (isHidden())
        release();
    else
        holdGuard();
}

void SaveBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        refresh();
}

void SaveBar::holdGuard()
{
    UnsavedGuard *guard = UnsavedGuard::of(parentWidget());
    // Also keeps the count at one when setVisible() and showEvent() both come here for the same
    // showing.
    if (guard == m_guard)
        return;
    // A count on a previous guard is returned before a new one is taken, so hold(+1) and hold(-1)
    // stay paired.
    release();
    if (!guard)
        return;
    m_guard = guard;
    guard->hold(+1);
    m_warnings = connect(guard, &UnsavedGuard::warned, this, &SaveBar::warn);
}

void SaveBar::release()
{
    if (!m_guard)
        return;
    // Cut together with the count, so a hidden bar no longer reacts to warnings.
    disconnect(m_warnings);
    m_guard->hold(-1);
    m_guard = nullptr;
}

void SaveBar::warn()
{
    m_warning = true;
    refresh();
    // With reduced motion the colour and text still change; only the shaking is left out.
    if (!motion::isReduced()) {
        if (!m_shake) {
            m_shake = new QVariantAnimation(this);
            m_shake->setStartValue(0.0);
            m_shake->setEndValue(1.0);
            m_shake->setDuration(shakeMs);
            connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                setGeometry(m_base.translated(qRound(shakeOffset(value.toReal())), 0));
            });
        }
        // start() does nothing on a running animation, so stopping first lets a repeated warning
        // shake from the beginning.
        m_shake->stop();
        m_shake->start();
    }
    // Restarts a timer already running, so the warning lasts warningMs from the latest attempt.
    m_warningTimer->start();
}

} // namespace tarvolin
