#include "ui/common/snack_bars.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "ui/common/icon_action.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kMargin = 16;    // from the window's sides and bottom
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 12;
constexpr int kActionGap = 8;

} // namespace

SnackBars::SnackBars(QWidget *window)
    : QWidget(window), m_timer(new QTimer(this)), m_action(new QPushButton(this))
{
    m_close = new IconAction(QStringLiteral("close"), L10n::of().pick(u"Close", u"Закрыть"), [this] { next(); },
                             {}, false, this);
    m_action->hide();
    m_close->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        const std::function<void()> action = m_shown.action;
        next();
        if (action)
            action();
    });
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
    m_waiting.push_back({text, duration, {}, {}});
    // A message that waits for its button gives way to the next one at once.
    if (!m_timer->isActive() || m_shown.action)
        next();
}

void SnackBars::showWithAction(const QString &text, const QString &label, std::function<void()> action)
{
    m_waiting.push_back({text, std::chrono::milliseconds(0), label, std::move(action)});
    if (!m_timer->isActive() || m_shown.action)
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
    const bool sticky = bool(m_shown.action);
    setAttribute(Qt::WA_TransparentForMouseEvents, !sticky);
    m_action->setText(m_shown.label);
    m_action->setVisible(sticky);
    m_close->setVisible(sticky);
    place();
    QWidget::show();
    raise();
    update();
    if (sticky)
        m_timer->stop();
    else
        m_timer->start(m_shown.duration);
}

QSize SnackBars::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int buttons = m_shown.action ? kActionGap + m_action->sizeHint().width() + m_close->sizeHint().width() : 0;
    const int height = metrics.height() + 2 * kPaddingY;
    return {metrics.horizontalAdvance(m_shown.text) + 2 * kPaddingX + buttons,
            m_shown.action ? std::max(height, m_action->sizeHint().height()) : height};
}

void SnackBars::place()
{
    const QWidget *window = parentWidget();
    const int width = std::min(sizeHint().width(), std::max(0, window->width() - 2 * kMargin));
    const int height = sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
    if (m_shown.action) {
        const QSize close = m_close->sizeHint();
        const QSize action = m_action->sizeHint();
        m_close->setGeometry(width - close.width(), (height - close.height()) / 2, close.width(), close.height());
        m_action->setGeometry(m_close->x() - action.width(), (height - action.height()) / 2, action.width(),
                              action.height());
    }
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
    const int buttons = m_shown.action ? width() - m_action->x() : 0;
    const QRect inside = rect().adjusted(kPaddingX, 0, -kPaddingX - buttons, 0);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(m_shown.text, Qt::ElideRight, inside.width()));
}
