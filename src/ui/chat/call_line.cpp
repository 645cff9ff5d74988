/*
 * Words, lays out and paints the one-line record of a call in the message list. It holds no state:
 * paint() calls layOut() afresh with the same arguments a caller can give it, so hit areas and
 * drawing agree. A call counts as ongoing for as long as its message carries no callEndedAt, and
 * that one field decides both the wording and the icon's colour.
 */
#include "ui/chat/call_line.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/common/chat_paint.h"
#include "ui/text/time_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tarvolin {

namespace call_line {

namespace {

constexpr int kTextGap = 8;
constexpr int kButtonPadding = 10;

using chat_paint::fontOf;

// Shared by layOut(), which measures it, and paint(), which draws it, so the button fits its
// label.
QString joinLabel(const L10n &l10n)
{
    return l10n.joinCall();
}

}  // namespace

// Cuts to whole minutes first: 59 s gives "less than a minute", 125 min gives 2 h and 5 min. A
// negative duration also ends in the first case.
QString callLength(const L10n &l10n, std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    const qint64 minutes = duration_cast<std::chrono::minutes>(duration).count();
    if (minutes < 1)
        return l10n.lessThanAMinute();
    const qint64 hours = minutes / 60;
    if (hours < 1)
        return QString::number(minutes) + l10n.min();
    return QString::number(hours) + l10n.h() + QString::number(minutes % 60)
           + l10n.min();
}

QString text(const Message &message, bool mine, const L10n &l10n)
{
    const QString who = mine ? l10n.yourCall()
                             : l10n.callFrom() + message.authorName;
    const std::optional<QDateTime> &ended = message.extras().callEndedAt;
    if (!ended)
        return who + QStringLiteral(" · ") + l10n.ongoing();
    const std::chrono::milliseconds lasted(message.createdAt.msecsTo(*ended));
    return who + QStringLiteral(" · ") + l10n.lasted() + callLength(l10n, lasted);
}

Geometry layOut(const QRect &line, const Message &message, bool mine, bool joinable, const L10n &l10n)
{
    using namespace chat_metrics;
    Geometry g;
    g.icon = QRect(line.left() + (leading - icon) / 2, line.center().y() - icon / 2 + 1, icon, icon);
    const int x = line.left() + leading + leadingGap;
    const int timeWidth = QFontMetrics(fontOf(12)).horizontalAdvance(timeBySkeleton(l10n, message.createdAt, "Hm"));
    const int joinWidth = joinable ? QFontMetrics(fontOf(14, 600)).horizontalAdvance(joinLabel(l10n)) + 2 * kButtonPadding
                                   : 0;
    // A few pixels spare: the painter's metrics may round a little wider than these.
    const int wanted = QFontMetrics(fontOf(14)).horizontalAdvance(text(message, mine, l10n)) + 4;
    const int room = std::max(0, line.right() + 1 - x - kTextGap - timeWidth - (joinable ? kTextGap + joinWidth : 0));
    g.text = QRect(x, line.top(), std::min(wanted, room), line.height());
    g.time = QRect(g.text.right() + 1 + kTextGap, line.top(), timeWidth, line.height());
    if (joinable)
        g.join = QRect(g.time.right() + 1 + kTextGap, line.top() + 2, joinWidth, line.height() - 4);
    return g;
}

void paint(QPainter *p, const QRect &line, const Message &message, bool mine, bool joinable, bool joinActive,
           const TarvolinPalette &palette, const L10n &l10n)
{
    const Geometry g = layOut(line, message, mine, joinable, l10n);
    const bool ongoing = !message.extras().callEndedAt;
    chat_paint::drawIcon(p, QStringLiteral("phone"), g.icon, ongoing ? palette.successText : palette.textMuted);
    p->setFont(fontOf(14));
    p->setPen(palette.textSecondary);
    p->drawText(g.text, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(text(message, mine, l10n), Qt::ElideRight, g.text.width()));
    p->setFont(fontOf(12));
    p->setPen(palette.textMuted);
    p->drawText(g.time, Qt::AlignLeft | Qt::AlignVCenter, timeBySkeleton(l10n, message.createdAt, "Hm"));
    if (!joinable)
        return;
    if (joinActive) {
        QPainterPath button;
        button.addRoundedRect(QRectF(g.join), 5, 5);
        p->fillPath(button, palette.hover);
    }
    p->setFont(fontOf(14, 600));
    p->setPen(palette.accentText);
    p->drawText(g.join, Qt::AlignCenter, joinLabel(l10n));
}

}  // namespace call_line

} // namespace tarvolin
