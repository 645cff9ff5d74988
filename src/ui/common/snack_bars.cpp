#include "ui/common/snack_bars.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kMargin = 16;    // from the window's sides and bottom
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;

} // namespace

SnackBars::SnackBars(QWidget *window) : QWidget(window), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBars"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(TarvolinTheme::font(tokens::bodySmall));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBars::next);
    window->installEventFilter(this);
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
    return window ? window->findChild<SnackBars *>(QStringLiteral("snackBars"),
                                                   Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void SnackBars::show(const QString &text, std::chrono::milliseconds duration)
{
    m_waiting.push_back({text, duration});
    if (!m_timer->isActive())
        next();
}

void SnackBars::next()
{
    if (m_waiting.empty()) {
        m_shown = {};
        hide();
        return;
    }
    m_shown = m_waiting.front();
    m_waiting.pop_front();
    place();
    QWidget::show();
    raise();
    update();
    m_timer->start(m_shown.duration);
}

QSize SnackBars::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_shown.text) + 2 * kPaddingX,
            metrics.height() + 2 * kPaddingY};
}

void SnackBars::place()
{
    const QWidget *window = parentWidget();
    const int width = std::min(sizeHint().width(), std::max(0, window->width() - 2 * kMargin));
    const int height = sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
}

bool SnackBars::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackBars::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.borderStrong, tokens::thinLine));
    painter.setBrush(palette.surfaceRaised);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::controlRadius,
                            tokens::controlRadius);
    painter.setPen(palette.text);
    const QRect inside = rect().adjusted(kPaddingX, 0, -kPaddingX, 0);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(m_shown.text, Qt::ElideRight, inside.width()));
}
