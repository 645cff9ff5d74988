/*
 * Keeps the found messages as a flat list and paints each as a row of avatar, name, details and
 * marked text. The delegate asks the model for the message by row, then takes its layout from a
 * cache shared by sizeHint() and paint(), so measuring and drawing use the same line breaking.
 * Layouts depend on the marked words and are dropped when these change, while colours are added
 * only when painting.
 */
#include "ui/search/search_hits.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/picture_cache.h"
#include "ui/search/marked_text.h"
#include "ui/search/search_hit_text.h"
#include "ui/search/search_metrics.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvolin {

using namespace search_metrics;

namespace {

// QCache counts each entry as 1 by default, so this is a number of layouts; the least recently
// used ones go first.
constexpr int kLaidKept = 400;

// Lays the text out at `width` in at most `lines` lines; text beyond them ends in an ellipsis.
void layOut(QTextLayout &layout, qreal width, int lines)
{
    // The full text is kept aside, as each trial below replaces the layout's own text. A text that
    // fits leaves after the first trial. Otherwise the cut starts at the end of the last allowed
    // line and moves back one character at a time until text and ellipsis fit: with 3 lines
    // allowed and the third ending at 120, it tries 120, 119, 118 and so on.
    const QString full = layout.text();
    auto lay = [&](const QString &text) {
        layout.setText(text);
        layout.beginLayout();
        int count = 0;
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            ++count;
        }
        layout.endLayout();
        return count;
    };
    if (lay(full) <= lines)
        return;
    const QTextLine last = layout.lineAt(lines - 1);
    qsizetype keep = last.textStart() + last.textLength();
    while (keep > last.textStart() && lay(full.left(keep).trimmed() + u'\u2026') > lines)
    {
        --keep;
        if (keep > 0 && full[keep - 1].isHighSurrogate())   // never half a character
            --keep;
    }
}

qreal lineHeight(const tokens::TextStyle &style)
{
    // The style's line height is a factor of its size: size 14 with factor 1.5 gives 21.
    return style.size * style.lineHeight;
}

} // namespace

void SearchHitsModel::setHits(const QList<Message> &hits)
{
    // A full reset, since the new hits need share no row with the old ones; views forget their
    // indexes and ask for row sizes again.
    beginResetModel();
    m_hits = hits;
    endResetModel();
}

int SearchHitsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant SearchHitsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    // The delegate reads the message through hit(); these roles serve Qt itself, such as
    // accessibility.
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole)
        return m_hits[index.row()].authorName;
    return {};
}

SearchHitDelegate::SearchHitDelegate(const Workspace &workspace, const SearchHitsModel &hits,
                                     QObject *parent)
    : QStyledItemDelegate(parent), m_workspace(workspace), m_hits(hits), m_laid(kLaidKept)
{
}

void SearchHitDelegate::setWords(const QString &words)
{
    // Equal words keep the cache, so callers may pass them on every refresh at no cost.
    if (words == m_words)
        return;
    m_words = words;
    m_laid.clear();
}

const SearchHitDelegate::Laid &SearchHitDelegate::laid(const Message &hit, int width) const
{
    // The width is part of the key because line breaks depend on it; a resized list makes new
    // entries and the old ones age out.
    const QString key = hit.id.text() + u'/' + QString::number(width);
    if (const Laid *found = m_laid.object(key))
        return *found;
    const L10n &l10n = L10n::of();
    auto *made = new Laid;
    made->details = hitDetails(l10n, m_workspace, hit);
    const QString text = hitText(l10n, m_workspace, hit);
    made->text = std::make_shared<QTextLayout>(text, TarvolinTheme::font(search_metrics::text));
    QList<QTextLayout::FormatRange> marks;
    for (const MarkedRange &range : markedRanges(text, m_words)) {
        // Marks are set before the layout runs, because heavier letters are wider and move the
        // line breaks. Only the weight belongs here; paint() adds the colours.
        QTextCharFormat strong;
        strong.setFontWeight(markWeight);
        marks.append({int(range.start), int(range.length), strong});
    }
    made->text->setFormats(marks);
    layOut(*made->text, width, rowTextLines);
    made->textHeight = made->text->boundingRect().height();
    // The cache owns the entry from here on. The returned reference holds only until a later
    // insert or clear removes it, so don't keep it.
    m_laid.insert(key, made);
    return *made;
}

QSize SearchHitDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A 600 wide row leaves 600 - 24 - 32 - 12 = 532 for text; 40 is the floor for a list not yet
    // given a real width.
    const int textWidth = std::max(40, option.rect.width() - 2 * rowPaddingX - rowAvatar - rowAvatarGap);
    const Laid &row = laid(m_hits.hit(index.row()), textWidth);
    const qreal body = lineHeight(author) + rowLineGap + row.textHeight;
    // The avatar sets the least height: 32 plus twice 10 makes 52 even for a very short text.
    return QSize(option.rect.width(), int(std::ceil(std::max<qreal>(body, rowAvatar))) + 2 * rowPaddingY);
}

void SearchHitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(option.widget);
    const Message &hit = m_hits.hit(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillRect(option.rect, palette.hover);

    const QRect body = option.rect.adjusted(rowPaddingX, rowPaddingY, -rowPaddingX, -rowPaddingY);
    Avatar::paint(painter, body.topLeft(),
                  AvatarLook{.name = hit.authorName, .picture = hit.authorAvatarUrl.value_or(QString()),
                             .size = rowAvatar},
                  palette, PictureCache::of());

    const int left = body.left() + rowAvatar + rowAvatarGap;
    const int width = body.right() - left;
    const Laid &row = laid(hit, std::max(40, width));

    const QFont authorFont = TarvolinTheme::font(author);
    const QFont detailsFont = TarvolinTheme::font(details);
    const QFontMetricsF authorMetrics(authorFont);
    // Centres the letters in the author line: line height 20, ascent 14 and descent 4 put the
    // baseline 15 below the top, leaving 1 above and below.
    const qreal baseline = body.top() + (lineHeight(author) + authorMetrics.ascent() - authorMetrics.descent()) / 2;
    // The name gets at most 60% of the width, so a long one still leaves room for place and time.
    const QString name = authorMetrics.elidedText(hit.authorName, Qt::ElideRight, width * 0.6);
    painter->setFont(authorFont);
    painter->setPen(palette.text);
    painter->drawText(QPointF(left, baseline), name);
    const qreal nameWidth = authorMetrics.horizontalAdvance(name + QStringLiteral("  "));
    painter->setFont(detailsFont);
    painter->setPen(palette.textMuted);
    painter->drawText(QPointF(left + nameWidth, baseline),
                      QFontMetricsF(detailsFont).elidedText(row.details, Qt::ElideRight, width - nameWidth));

    // Colours come at drawing time, so that a change of theme needs no new layout.
    QList<QTextLayout::FormatRange> marks;
    // Reuses the ranges of the bold marks, passed to draw() as an overlay on the finished layout.
    for (const QTextLayout::FormatRange &range : row.text->formats()) {
        QTextCharFormat look;
        look.setForeground(palette.accentText);
        look.setBackground(palette.accentSoft);
        marks.append({range.start, range.length, look});
    }
    // Separates neighbours only, so the last row has no line. The half puts it in the middle of
    // the row's last pixel.
    if (index.row() + 1 < m_hits.rowCount()) {
        painter->setPen(QPen(palette.border, tokens::thinLine));
        painter->drawLine(QPointF(option.rect.left() + rowPaddingX, option.rect.bottom() + 0.5),
                          QPointF(option.rect.right() - rowPaddingX, option.rect.bottom() + 0.5));
    }
    painter->setPen(palette.text);
    row.text->draw(painter, QPointF(left, body.top() + lineHeight(author) + rowLineGap), marks);
    painter->restore();
}

} // namespace tarvolin
