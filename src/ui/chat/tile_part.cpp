// What the pieces of a tile paint with, and the small print of a tile: the day and "New" lines,
// the leading column, the reply quote, the header and the "Not sent" line.
#include "ui/chat/tile_part.h"

#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/chat/tile_parts.h"
#include "ui/text/time_text.h"
#include "ui/common/avatar.h"
#include "ui/common/picture_cache.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>

namespace tarvolin {

using namespace chat_metrics;
using namespace tile_paint;

void tile_paint::drawIcon(QPainter *p, const QString &name, int size, QPoint at, const QColor &colour)
{
    chat_paint::drawIcon(p, name, QRect(at, QSize(size, size)), colour);
}

// Plain text is set because QStaticText otherwise guesses the format, and a name that looks like
// markup would be laid out as rich text. The painter must have this same font when the result is
// drawn, or Qt lays the text out again and the preparation is lost.
QStaticText tile_paint::laidOut(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return laid;
}

void tile_paint::drawLaidOut(QPainter *p, const QRect &box, const QStaticText &text)
{
    // Centred as a single line of drawText is: on the line's ascent and descent.
    const QFontMetricsF metrics(p->font());
    // drawStaticText takes the top left of the text, not its baseline. In a box 20 high, an ascent
    // of 12 and a descent of 4 start the text (20 - 16) / 2 = 2 pixels down.
    p->drawStaticText(QPointF(box.left(), box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2), text);
}

QString tile_paint::timeOf(const TileInputs &in)
{
    return timeBySkeleton(*in.look.l10n, in.message.createdAt, "Hm");
}

// Runs from margin to margin of the whole row, so column.x and column.width play no part.
int DayLinePiece::layOut(const TileColumn &column, int y)
{
    m_rect = QRect(rowLeft, y, column.rowWidth - rowLeft - rowRight, dayLineHeight);
    return y + dayLineHeight;
}

void DayLinePiece::paint(QPainter *p, const PieceState &) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const L10n &l10n = *m_in.look.l10n;
    const QRect &r = m_rect;
    const bool isNew = m_isNew;
    // The day is read without a check, so a piece that is not the "New" line needs facts.dayLine
    // to be set.
    const QString label = isNew ? l10n.newMessages() : *m_in.facts.dayLine;
    const QColor line = isNew ? palette.danger : palette.border;
    p->setFont(fontOf(12, 600));
    p->setPen(isNew ? palette.danger : palette.textMuted);
    // The 16 pixels keep the lines off the label, 8 on either side: a label 84 wide takes 100 out
    // of the middle.
    const int textWidth = p->fontMetrics().horizontalAdvance(label) + 16;
    const int mid = r.center().y();
    const int textLeft = r.center().x() - textWidth / 2;
    p->fillRect(QRect(r.left(), mid, textLeft - r.left(), 1), line);
    p->fillRect(QRect(textLeft + textWidth, mid, r.right() - textLeft - textWidth, 1), line);
    p->drawText(QRect(textLeft, r.top(), textWidth, r.height()), Qt::AlignCenter, label);
}

// A message grouped with the one before it and the dense look both go without an avatar. Layout,
// hit test and painting ask here, so they agree on it.
bool LeadingPiece::hasAvatar() const
{
    return !m_in.facts.grouped && !m_in.look.dense;
}

// Gives the bottom of the avatar, or the y it was given when there is none, so that without an
// avatar this piece asks for no height. m_top is set in both cases because paint() places the time
// by it.
int LeadingPiece::layOut(const TileColumn &, int y)
{
    // Grouped is tested first, so a grouped message in the dense look takes rowTopGrouped and not
    // rowTopDense.
    m_top = y + (m_in.facts.grouped ? rowTopGrouped : m_in.look.dense ? rowTopDense : rowTop);
    // The avatar needs its 40 pixels even beside a single short line.
    if (!hasAvatar())
        return y;
    return m_top + (m_in.facts.replied ? avatarTopQuoted : avatarTop) + leading;
}

std::optional<TileTarget> LeadingPiece::targetAt(QPoint point) const
{
    // The same place as paint() gives the avatar; a quote above the message moves both down
    // through avatarTopQuoted. A change to one must be made to the other.
    const QRect avatar(rowLeft, m_top + (m_in.facts.replied ? avatarTopQuoted : avatarTop), leading, leading);
    if (hasAvatar() && avatar.contains(point))
        return TileTarget{.kind = TileTarget::Kind::Author, .box = avatar};
    return std::nullopt;
}

void LeadingPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const QRect column(rowLeft, m_top, leading, lineHeight);
    if (!hasAvatar()) {
        // In the dense look the time is there at every painting. Otherwise a grouped message shows
        // it just while the tile is active.
        if (!m_in.look.dense && !state.active)
            return;
        QFont font = fontOf(m_in.look.dense ? 12 : 10);
        p->setFont(font);
        p->setPen(palette.textMuted);
        p->drawText(column.translated(0, m_in.look.dense ? (m_in.facts.grouped ? 3 : 4) : 4),
                    (m_in.look.dense ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, timeOf(m_in));
        return;
    }
    const int avatarY = m_top + (m_in.facts.replied ? avatarTopQuoted : avatarTop);
    Avatar::paint(p, QPointF(rowLeft, avatarY),
                  AvatarLook{.name = m_in.message.authorName,
                             .picture = m_in.message.authorAvatarUrl.value_or(QString()),
                             .size = qreal(leading)},
                  palette, state.pictures);
}

int QuotePiece::layOut(const TileColumn &column, int y)
{
    m_rect = QRect(column.x, y, column.width, lineHeight);
    return y + lineHeight;
}

std::optional<TileTarget> QuotePiece::targetAt(QPoint point) const
{
    if (m_rect.contains(point))
        return TileTarget{TileTarget::Kind::Quote};
    return std::nullopt;
}

// The quoted message may be absent. Then the name is skipped, the preview starts right after the
// icon, and quotePreview() supplies the words from an empty facts.replied.
void QuotePiece::paint(QPainter *p, const PieceState &) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const QRect &r = m_rect;
    drawIcon(p, QStringLiteral("reply"), 14, QPoint(r.left(), r.top() + 3), palette.textMuted);
    int x = r.left() + 20;
    if (m_in.facts.replied) {
        p->setFont(fontOf(13, 600));
        p->setPen(palette.text);
        const QString name = m_in.facts.replied->authorName;
        p->drawText(QRect(x, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        // Moves past the name and a gap of 6, so the preview is cut to what is left of the line
        // and not to its full width.
        x += p->fontMetrics().horizontalAdvance(name) + 6;
    }
    p->setFont(fontOf(13));
    p->setPen(palette.textMuted);
    const QString preview = MessageTile::quotePreview(m_in.facts.replied, *m_in.look.l10n, m_in.look.scope);
    p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(preview, Qt::ElideRight, r.right() - x));
}

// Works out the name, the time and the pin from left to right, each starting where the one before
// it ends, and keeps the laid out texts for paint(). It has to run again when the width changes,
// as the cut of the name depends on it.
int HeaderPiece::layOut(const TileColumn &column, int y)
{
    m_rect = QRect(column.x, y, column.width, lineHeight);
    const QFontMetrics name(fontOf(14, 600));
    // The name may take two thirds of the line, 200 of 300 pixels, so that a long one leaves room
    // for the time and the pin.
    const QString cut = name.elidedText(m_in.message.authorName, Qt::ElideRight, m_rect.width() * 2 / 3);
    m_name = laidOut(cut, fontOf(14, 600));
    m_timeLeft = m_rect.left() + name.horizontalAdvance(cut) + headerGap;
    // The dense look has the time in the leading column already. An empty time also lets the pin
    // move up to where the time would stand.
    const QString time = m_in.look.dense ? QString() : timeOf(m_in);
    m_time = laidOut(time, fontOf(12));
    m_pinLeft = time.isEmpty() ? m_timeLeft : m_timeLeft + QFontMetrics(fontOf(12)).horizontalAdvance(time) + headerGap;
    return y + lineHeight;
}

std::optional<TileTarget> HeaderPiece::targetAt(QPoint point) const
{
    if (!m_rect.contains(point))
        return std::nullopt;
    // Measures the uncut name and limits it to the same two thirds as layOut(), so the target
    // follows the name and not the time or the pin beside it.
    const int nameWidth = QFontMetrics(fontOf(14, 600)).horizontalAdvance(m_in.message.authorName);
    const QRect name(m_rect.topLeft(), QSize(std::min(nameWidth, m_rect.width() * 2 / 3), m_rect.height()));
    if (point.x() <= name.right() + 1)
        return TileTarget{.kind = TileTarget::Kind::Author, .box = name};
    return std::nullopt;
}

void HeaderPiece::paint(QPainter *p, const PieceState &) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const QRect &r = m_rect;
    p->setFont(fontOf(14, 600));
    // An author without a colour of their own has an invalid QColor here and gets the ordinary
    // text colour.
    p->setPen(m_in.facts.authorColor.isValid() ? m_in.facts.authorColor : palette.text);
    drawLaidOut(p, r, m_name);
    if (!m_time.text().isEmpty()) {
        p->setFont(fontOf(12));
        p->setPen(palette.textMuted);
        drawLaidOut(p, QRect(m_timeLeft, r.top() + 1, r.right() - m_timeLeft, r.height()), m_time);
    }
    if (m_in.message.pinned)
        drawIcon(p, QStringLiteral("pin"), pinIcon, QPoint(m_pinLeft, r.top() + 3), palette.textMuted);
}

// Places the retry button after the label, so paint() and targetAt() share one rectangle. With
// "Not sent" 50 wide and "Retry" 40 wide, notSent is 70, the button starts at x + 78 and is 60
// wide, 10 to spare on either side of its text.
int FailedPiece::layOut(const TileColumn &column, int y)
{
    const L10n &l10n = *m_in.look.l10n;
    const int x = column.x;
    m_line = QRect(x, y + pieceGap, column.width, failedLine);
    const QFontMetrics failedMetrics(fontOf(13, 600));
    // The 20 is the room of the icon, 14 pixels and a gap of 6; paint() indents the label by the
    // same 20.
    const int notSent = 20 + failedMetrics.horizontalAdvance(l10n.notSent());
    const int retryWidth = failedMetrics.horizontalAdvance(l10n.retry()) + 20;
    m_retry = QRect(x + notSent + 8, y + pieceGap, retryWidth, failedLine);
    return y + pieceGap + failedLine;
}

std::optional<TileTarget> FailedPiece::targetAt(QPoint point) const
{
    if (m_retry.contains(point))
        return TileTarget{TileTarget::Kind::Retry};
    return std::nullopt;
}

void FailedPiece::paint(QPainter *p, const PieceState &state) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    const L10n &l10n = *m_in.look.l10n;
    {
        const QRect &r = m_line;
        drawIcon(p, QStringLiteral("error"), 14, QPoint(r.left(), r.center().y() - 7), palette.danger);
        p->setFont(fontOf(13));
        p->setPen(palette.danger);
        p->drawText(r.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, l10n.notSent());
    }
    const QRect &r = m_retry;
    // The button's background follows the whole tile's active state, so it shows before the
    // pointer reaches the button itself.
    if (state.active) {
        QPainterPath button;
        button.addRoundedRect(QRectF(r), 5, 5);
        p->fillPath(button, palette.hover);
    }
    p->setFont(fontOf(13, 600));
    p->setPen(palette.accentText);
    p->drawText(r, Qt::AlignCenter, l10n.retry());
}

} // namespace tarvolin
