/*
 * Shows one message at a time over the bottom of a window and queues the rest. show() gives each
 * bar a handle and appends it; next() retires the bar on screen, brings up the front of the queue
 * and starts the timer unless the bar is persistent. Timeouts, dismissals and actions all end in
 * next(), so m_shown changes there alone. Sizes, click areas and painting are all worked out from
 * m_shown, which must therefore be set before the bar is placed.
 */
#include "ui/common/snack_bars.h"

#include "design_system/icon.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tarvolin {

namespace {

constexpr int kMargin = 16;    // from the window's sides and bottom
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;
constexpr int kIcon = 16;
// Also the margin by which the click areas of the action and the dismiss mark are widened.
constexpr int kIconGap = 8;
constexpr int kActionGap = 16;
constexpr int kDismiss = 16;

} // namespace

SnackBars::SnackBars(QWidget *window) : QWidget(window), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBars"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(TarvolinTheme::font(tokens::bodySmall));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBars::next);
    // The bar is not in a layout, so it watches the window's resizes to keep its place.
    window->installEventFilter(this);
    // An explicit hide keeps the empty bar from appearing when the window itself is shown.
    hide();
}

SnackBars &SnackBars::of(QWidget *window)
{
    if (SnackBars *bars = find(window))
        return *bars;
    return *new SnackBars(window);
}

SnackBars *SnackBars::find(const QWidget *window)
{
    // Direct children only, so a bar belonging to a widget nested deeper is not mistaken for this
    // window's own.
    return window ? window->findChild<SnackBars *>(QStringLiteral("snackBars"),
                                                   Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void SnackBars::show(const QString &text, std::chrono::milliseconds duration)
{
    show(Bar{.text = text, .duration = duration});
}

quint64 SnackBars::show(Bar bar)
{
    // Counting starts at 1, which leaves 0 free to mean "no bar" in m_shown and in close().
    const quint64 handle = ++m_handles;
    m_waiting.push_back({std::move(bar), handle});
    if (!m_shown.handle)
        next();
    return handle;
}

void SnackBars::close(quint64 handle)
{
    if (!handle)
        return;
    if (m_shown.handle == handle) {
        // A timer left running would cut the following bar short, or close one meant to stay.
        m_timer->stop();
        next();
        return;
    }
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->handle == handle) {
            // Copied out because the erase destroys the bar, and called only after it, so that the
            // callback may itself change the queue. The loop must not go on afterwards, as its
            // iterator is no longer valid.
            const std::function<void()> closed = it->bar.onClosed;
            m_waiting.erase(it);
            if (closed)
                closed();
            return;
        }
    }
}

void SnackBars::pressAction()
{
    if (!m_shown.handle || m_shown.bar.action.isEmpty())
        return;
    // Copied before close(), which replaces m_shown. The order is then onClosed, the next bar
    // coming up, and last this action.
    const std::function<void()> action = m_shown.bar.onAction;
    // Pressing the action also closes the bar.
    close(m_shown.handle);
    if (action)
        action();
}

void SnackBars::next()
{
    // Empties m_shown first, so that with nothing waiting the handle is 0 and the next show()
    // displays its bar at once. The callback runs at the very end, when the state is settled: a
    // bar it shows joins the queue, or appears directly if nothing is on screen.
    const std::function<void()> closed = std::exchange(m_shown, {}).bar.onClosed;
    if (m_waiting.empty()) {
        hide();
    } else {
        m_shown = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Only a bar the user can act on takes the pointer.
        setAttribute(Qt::WA_TransparentForMouseEvents,
                     m_shown.bar.action.isEmpty() && !persistent());
        place();
        QWidget::show();
        raise();
        update();
        if (!persistent())
            m_timer->start(m_shown.bar.duration);
    }
    if (closed)
        closed();
}

QSize SnackBars::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Rounded up: a width rounded to the nearest pixel may be short of the text, which is then cut.
    int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_shown.bar.text))) + 2 * kPaddingX;
    if (!m_shown.bar.icon.isEmpty())
        width += kIcon + kIconGap;
    if (!m_shown.bar.action.isEmpty())
        width += kActionGap + metrics.horizontalAdvance(m_shown.bar.action);
    if (persistent())
        width += kActionGap + kDismiss;
    // For a text 100.4 pixels wide the width is 101 + 32 = 133; an icon adds 24, an action 16 plus
    // its label, a dismiss mark 32.
    return {width, metrics.height() + 2 * kPaddingY};
}

QRect SnackBars::dismissRect() const
{
    if (!persistent())
        return {};
    return QRect(width() - kPaddingX - kDismiss, (height() - kDismiss) / 2, kDismiss, kDismiss);
}

QRect SnackBars::actionRect() const
{
    if (m_shown.bar.action.isEmpty())
        return {};
    // Laid out from the right edge: in a persistent bar 300 wide the dismiss mark starts at 268,
    // the action ends at 252, and a 50 pixel label starts at 202.
    const int right = persistent() ? dismissRect().left() - kActionGap : width() - kPaddingX;
    const int labelWidth = QFontMetrics(font()).horizontalAdvance(m_shown.bar.action);
    return QRect(right - labelWidth, 0, labelWidth, height());
}

QRect SnackBars::textRect() const
{
    QRect inside = rect().adjusted(kPaddingX, 0, -kPaddingX, 0);
    if (!m_shown.bar.icon.isEmpty())
        inside.setLeft(inside.left() + kIcon + kIconGap);
    if (const QRect dismiss = dismissRect(); !dismiss.isNull())
        inside.setRight(dismiss.left() - kActionGap);
    // Comes after the dismiss check because the action lies further left, so its limit has to win.
    if (const QRect action = actionRect(); !action.isNull())
        inside.setRight(action.left() - kActionGap);
    return inside;
}

QString SnackBars::shownLine() const
{
    return QFontMetrics(font()).elidedText(m_shown.bar.text, Qt::ElideRight, textRect().width());
}

void SnackBars::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // In a persistent bar with an action, the 16 pixel gap is split evenly: each area grows by 8,
    // so the two meet without overlapping.
    if (actionRect().adjusted(-kIconGap, 0, kIconGap, 0).contains(at))
        pressAction();
    else if (dismissRect().adjusted(-kIconGap, -kIconGap, kIconGap, kIconGap).contains(at))
        close(m_shown.handle);
    QWidget::mouseReleaseEvent(event);
}

void SnackBars::place()
{
    const QWidget *window = parentWidget();
    // In a window 400 wide a bar is at most 368, and a longer text is elided by shownLine(). Under
    // 32 the width is held at 0 instead of going negative.
    const int width = std::min(sizeHint().width(), std::max(0, window->width() - 2 * kMargin));
    const int height = sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
}

bool SnackBars::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden bar needs no move, since next() places it before showing it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackBars::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutlinedBox(painter, rect(), tokens::controlRadius, QPen(palette.borderStrong, tokens::thinLine),
                     palette.surfaceRaised);
    const QRect inside = textRect();
    if (!m_shown.bar.icon.isEmpty()) {
        const QPixmap icon = TarvolinIcon::pixmap(m_shown.bar.icon, kIcon, palette.textSecondary,
                                                  devicePixelRatioF());
        painter.drawPixmap(kPaddingX, (height() - kIcon) / 2, icon);
    }
    if (const QRect dismiss = dismissRect(); !dismiss.isNull())
        painter.drawPixmap(dismiss.topLeft(), TarvolinIcon::pixmap(QStringLiteral("close"), kDismiss,
                                                                   palette.textSecondary,
                                                                   devicePixelRatioF()));
    if (const QRect action = actionRect(); !action.isNull()) {
        painter.setPen(palette.accentText);
        painter.drawText(action, Qt::AlignVCenter | Qt::AlignLeft, m_shown.bar.action);
    }
    painter.setPen(palette.text);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft, shownLine());
}

} // namespace tarvolin
