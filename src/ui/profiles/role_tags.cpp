/*
 * Draws wrapping tags: an optional owner tag with an icon, then one tag per role with a coloured
 * dot. labels() sets the index order the other methods follow. Both the reported height and the
 * painting come from layOut, so the space asked for matches what is drawn at that width.
 */
#include "ui/profiles/role_tags.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "ui/profiles/profiles_metrics.h"

#include <QPainter>

#include <algorithm>

namespace tarvolin {

using namespace profiles_metrics;

namespace {
const tokens::TextStyle kTagText = tokens::labelMedium;
}

RoleTags::RoleTags(std::optional<QString> ownerLabel, QList<RoleTag> roles, QWidget *parent)
    : QWidget(parent), m_owner(std::move(ownerLabel)), m_roles(std::move(roles))
{
    // tagWidth measures with the widget's font and paintEvent draws with it, so the two agree.
    setFont(TarvolinTheme::font(kTagText));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask for heightForWidth, and wrapped rows could
    // be cut.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList RoleTags::labels() const
{
    QStringList result;
    if (m_owner)
        result << *m_owner;
    for (const RoleTag &role : m_roles)
        result << role.name;
    return result;
}

int RoleTags::tagWidth(int index) const
{
    const int lead = index == 0 && m_owner ? ownerIcon : roleDot;
    // One pixel spare, so that a label measured to the pixel is never cut.
    return tagPaddingX * 2 + lead + tagSpacing + fontMetrics().horizontalAdvance(labels()[index]) + 1;
}

QList<QRect> RoleTags::layOut(int width) const
{
    QList<QRect> boxes;
    int x = 0;
    int y = 0;
    for (int i = 0; i < labels().size(); ++i) {
        const int w = std::min(tagWidth(i), std::max(width, 1));
        // The first tag of a row never wraps; it is capped to the width instead. At width 100,
        // tags of 60, 30 and 50 start at x = 0 and 64, then at 0 on the next row, y = 26.
        if (x > 0 && x + w > width) {
            x = 0;
            y += tagHeight + tagSpacing;
        }
        boxes.append(QRect(x, y, w, tagHeight));
        x += w + tagSpacing;
    }
    return boxes;
}

int RoleTags::heightForWidth(int width) const
{
    const QList<QRect> boxes = layOut(width);
    // QRect::bottom() is the last row inside the box: a second row at 26 ends at 47, so the height
    // is 48.
    return boxes.isEmpty() ? 0 : boxes.last().bottom() + 1;
}

QSize RoleTags::sizeHint() const
{
    return {cardWidth - 2 * cardPaddingX, heightForWidth(cardWidth - 2 * cardPaddingX)};
}

void RoleTags::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QStringList texts = labels();
    const QList<QRect> boxes = layOut(width());
    for (int i = 0; i < boxes.size(); ++i) {
        const QRect &box = boxes[i];
        p.setPen(QPen(palette.border, tokens::thinLine));
        p.setBrush(palette.surfaceRaised);
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), tokens::optionRadius, tokens::optionRadius);
        int x = box.left() + tagPaddingX;
        const bool owner = i == 0 && m_owner;
        if (owner) {
            const QPixmap crown = TarvolinIcon::pixmap(QStringLiteral("owner"), ownerIcon, palette.amberText,
                                                       devicePixelRatioF());
            p.drawPixmap(x, box.center().y() - ownerIcon / 2, crown);
            x += ownerIcon;
        } else {
            // The owner tag takes index 0 and shifts the roles by one.
            const RoleTag &role = m_roles[m_owner ? i - 1 : i];
            p.setPen(Qt::NoPen);
            // Only the low 24 bits are used, so the dot is opaque; a role without a colour gets
            // the muted one.
            p.setBrush(role.colour ? QColor::fromRgb(QRgb(*role.colour & 0xFFFFFF)) : palette.textMuted);
            p.drawEllipse(QRectF(x, box.center().y() - roleDot / 2.0 + 0.5, roleDot, roleDot));
            x += roleDot;
        }
        x += tagSpacing;
        p.setPen(palette.text);
        // In an uncapped box this leaves the label's width plus the spare pixel, so only capped
        // tags are elided.
        const QRect text(x, box.top(), box.right() - tagPaddingX - x + 1, box.height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(texts[i], Qt::ElideRight, text.width()));
    }
}

} // namespace tarvolin
