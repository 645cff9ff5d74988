/*
 * Paints a caption and one row per emoji choice in a single widget, with no child widgets for the
 * rows. rowRect() is the one source of row geometry: painting uses it directly and the mouse
 * handlers reach it through rowAt(), so what is drawn and what is hit agree. The query, choices
 * and highlight are set at construction and not changed afterwards; only the hovered row varies. A
 * left click hands the choice to the callback given at construction.
 */
#include "ui/expressions/emoji_suggest.h"

#include "design_system/fonts.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/picture_cache.h"
#include "ui/common/emoji_picture.h"
#include "ui/expressions/expressions_metrics.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvolin {

using namespace expressions_metrics;

namespace {

QFont captionFont()
{
    QFont font = TarvolinTheme::font(caption);
    font.setLetterSpacing(QFont::AbsoluteSpacing, captionSpacing);
    return font;
}

} // namespace

EmojiSuggest::EmojiSuggest(QString query, QList<EmojiChoice> choices, int highlighted, Pick pick,
                           QString serverName, QWidget *parent)
    : QFrame(parent)
    , m_query(std::move(query))
    , m_choices(std::move(choices))
    , m_highlighted(highlighted)
    , m_pick(std::move(pick))
    , m_serverName(std::move(serverName))
{
    setObjectName(QStringLiteral("emojiSuggest"));
    // Without tracking, move events would come only while a button is held, and hovering would not
    // tint rows.
    setMouseTracking(true);
    setAccessibleName(caption());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Repaints for whichever picture has settled, without checking that a row shows it.
    connect(&PictureCache::of(), &PictureCache::settled, this, [this] { update(); });
}

QString EmojiSuggest::caption() const
{
    return L10n::of().emojiFor(m_query).toUpper();
}

int EmojiSuggest::captionHeight() const
{
    return QFontMetrics(captionFont()).height() + 2 * suggestCaptionY;
}

QRect EmojiSuggest::rowRect(int index) const
{
    // Rows touch one another below the caption: with a caption 24 high and rows of 36, row 2
    // starts at 24 + 2 * 36 = 96. Changing this moves both the painting and the hit areas.
    return QRect(suggestInset, captionHeight() + index * suggestRow, width() - 2 * suggestInset, suggestRow);
}

QSize EmojiSuggest::sizeHint() const
{
    // The width is only a small minimum, as the expanding size policy lets the layout widen the
    // list. The extra inset leaves space under the last row.
    return {suggestRow, captionHeight() + int(m_choices.size()) * suggestRow + suggestInset};
}

int EmojiSuggest::rowAt(QPoint point) const
{
    for (int i = 0; i < m_choices.size(); ++i)
        if (rowRect(i).contains(point))
            return i;
    return -1;
}

void EmojiSuggest::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintOutlinedBox(painter, rect(), suggestRadius, QPen(palette.border, 1), palette.surface);

    painter.setFont(captionFont());
    painter.setPen(palette.textMuted);
    const QRect captionBox(suggestCaptionX, 0, width() - 2 * suggestCaptionX, captionHeight());
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(caption(), Qt::ElideRight, captionBox.width()));
    for (int i = 0; i < m_choices.size(); ++i)
        paintRow(painter, i);
}

void EmojiSuggest::paintRow(QPainter &painter, int index) const
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const EmojiChoice &choice = m_choices[index];
    const QRect row = rowRect(index);
    const bool highlighted = index == m_highlighted;
    // The highlight's tint wins when the pointer is on the highlighted row as well.
    if (highlighted || index == m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlighted ? palette.accentSoft : palette.hover);
        painter.drawRoundedRect(row, suggestRowRadius, suggestRowRadius);
    }
    // QRect's center() rounds down from an inclusive bottom edge: a 36 pixel row at top 0 gives
    // 17, and adding 1 gives the true middle, 18.
    const QRectF face(row.left() + suggestRowX, row.center().y() + 1 - suggestFace / 2.0, suggestFace, suggestFace);
    if (choice.server) {
        paintEmojiPicture(&painter, face, choice.server->url, choice.server->name, this);
    } else {
        QFont font = emojiFirst(painter.font());
        font.setPixelSize(suggestChar);
        painter.setFont(font);
        painter.setPen(palette.text);
        // A choice without a server emoji must have its row set, as it is dereferenced here.
        painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, choice.row->character.toString());
    }
    int right = row.right() - suggestRowX;
    if (choice.server && !m_serverName.isEmpty()) {
        painter.setFont(TarvolinTheme::font(suggestServer));
        painter.setPen(palette.textMuted);
        // The server name gets at most a third of the row and is elided beyond that: 100 pixels in
        // a 300 pixel row. It is placed before the emoji's name, which then takes the width left
        // over.
        const int width = std::min(painter.fontMetrics().horizontalAdvance(m_serverName), row.width() / 3);
        const QRect server(right - width, row.top(), width, row.height());
        painter.drawText(server, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(m_serverName, Qt::ElideRight, width));
        right = server.left() - suggestFaceGap;
    }
    const int left = int(face.right()) + suggestFaceGap;
    painter.setFont(TarvolinTheme::font(highlighted ? suggestName.withWeight(tokens::semiBold) : suggestName));
    painter.setPen(highlighted ? palette.text : palette.textSecondary);
    // The max() keeps the width from going negative when a narrow row has no space left for the
    // name.
    const QRect name(left, row.top(), std::max(0, right - left), row.height());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(u':' + choice.name() + u':', Qt::ElideRight, name.width()));
}

void EmojiSuggest::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = rowAt(event->position().toPoint());
    // Compared first so that moves within one row cause no repaint.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void EmojiSuggest::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

void EmojiSuggest::mouseReleaseEvent(QMouseEvent *event)
{
    // What counts is the row under the pointer at release; where the button went down is not
    // considered. A release on the caption or the edges gives -1 and picks nothing.
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && m_pick)
        m_pick(m_choices[row]);   // the pick may delete this list: nothing after it
}

} // namespace tarvolin
