/*
 * Measures, hit-tests and paints the item above the oldest message: two skeleton rows, or the
 * start block with its optional friend button and invite card. The height, the hit test and the
 * painting each work out their positions anew from the width they are given, so they agree only
 * for the same width, and a change to one spacing has to reach all of them. The setters return
 * whether anything changed, which tells the caller if an earlier height or painting still holds.
 */
#include "ui/chat/list_top.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/common/avatar.h"
#include "ui/common/chat_paint.h"
#include "ui/common/picture_cache.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvolin {

using namespace chat_metrics;

namespace {

constexpr int kStartCircle = 56;
constexpr int kStartAvatar = 80;
constexpr int kSkeletonRow = 56;
constexpr int kAbove = 16;
constexpr int kBelow = 16;
constexpr int kButtonAbove = 12;

QFont titleFont()
{
    return TarvolinTheme::font({20, 1.3, 700});
}

QFont lineFont()
{
    return TarvolinTheme::font({14, 1.4, 400});
}

// At least 1, so a width smaller than the two margins still gives a usable text width.
int textWidth(int width)
{
    return std::max(1, width - rowLeft - rowRight);
}

}  // namespace

bool ListTop::setBlock(StartBlock block)
{
    if (block == m_block)
        return false;
    m_block = std::move(block);
    return true;
}

int ListTop::linesHeight(int width) const
{
    const QFontMetrics line(lineFont());
    int lines = 0;
    // The 2 added for each text is the gap that paint leaves above it, and the two must stay
    // equal. The tall rectangle leaves the height unbounded, so only the width makes the text
    // wrap.
    for (const QString &text : m_block.lines)
        lines += line.boundingRect(QRect(0, 0, textWidth(width), 100000), Qt::TextWordWrap, text).height() + 2;
    return lines;
}

QRect ListTop::friendButton(int width) const
{
    const int buttonWidth = friend_button::width(m_block.friendState, L10n::of());
    // A button width of 0 means there is no button in this state; the other methods test for the
    // empty rectangle.
    if (buttonWidth == 0)
        return {};
    const int picture = m_block.avatarName.isEmpty() ? kStartCircle : kStartAvatar;
    // The same sum that paint steps through: the title starts at 16 + 56 + 8 = 80 below an icon
    // and at 16 + 80 + 8 = 104 below an avatar.
    const int top = kAbove + picture + 8 + QFontMetrics(titleFont()).height() + linesHeight(width) + kButtonAbove;
    return QRect(rowLeft, top, std::min(buttonWidth, textWidth(width)), friend_button::height);
}

bool ListTop::setInvite(std::optional<InviteCard::Facts> invite)
{
    if (!invite && !m_invite)
        return false;
    // The card already held is kept when the new facts match it, and the caller learns that
    // nothing changed.
    if (invite && m_invite && m_invite->facts().sameAs(*invite))
        return false;
    m_invite = invite ? std::make_unique<InviteCard>(std::move(*invite), L10n::of()) : nullptr;
    return true;
}

int ListTop::blockHeight(int width) const
{
    // The button's place already counts the picture, the title and the lines. QRect::bottom is top
    // + height - 1, hence the 1.
    if (const QRect button = friendButton(width); !button.isEmpty())
        return button.bottom() + 1 + kBelow;
    const int picture = m_block.avatarName.isEmpty() ? kStartCircle : kStartAvatar;
    return kAbove + picture + 8 + QFontMetrics(titleFont()).height() + linesHeight(width) + kBelow;
}

int ListTop::height(int width, bool placeholder) const
{
    if (placeholder)
        return 2 * kSkeletonRow + rowTop;
    int height = blockHeight(width);
    if (m_invite)
        height += m_invite->layOut(textWidth(width)) + kBelow;
    return height;
}

std::optional<ListTop::Part> ListTop::partAt(QPoint point, int width, bool placeholder) const
{
    if (placeholder)
        return std::nullopt;
    if (friendButton(width).contains(point))
        return Part{};
    if (m_invite) {
        // Laid out for this width before the hit test, as the last layout may have been for
        // another. The point is then moved into the card's own coordinates, whose origin is where
        // paint puts the card.
        m_invite->layOut(textWidth(width));
        if (const auto action = m_invite->actionAt(point - QPoint(rowLeft, blockHeight(width))))
            return Part{Part::Kind::Invite, *action};
    }
    return std::nullopt;
}

void ListTop::paint(QPainter &p, int y, int width, bool placeholder, const TarvolinPalette &palette,
                    std::optional<Part> hovered) const
{
    const int x = rowLeft;
    if (placeholder) {
        // Two messages to come while older pages remain.
        for (int i = 0; i < 2; ++i) {
            // The bars differ between the rows: 120 and 260 wide in the first, 160 and 200 in the
            // second.
            const int top = y + rowTop + i * kSkeletonRow;
            p.setPen(Qt::NoPen);
            p.setBrush(palette.border);
            p.drawEllipse(QRect(x, top, leading, leading));
            p.drawRoundedRect(QRect(x + leading + leadingGap, top + 4, 120 + 40 * i, 10), 5, 5);
            p.drawRoundedRect(QRect(x + leading + leadingGap, top + 22, 260 - 60 * i, 10), 5, 5);
        }
        return;
    }
    int top = y + kAbove;
    if (!m_block.avatarName.isEmpty()) {
        Avatar::paint(&p, QPointF(x, top),
                      AvatarLook{.name = m_block.avatarName, .picture = m_block.avatarUrl, .size = qreal(kStartAvatar)},
                      palette, PictureCache::of());
        top += kStartAvatar + 8;
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.surfaceRaised);
        p.drawEllipse(QRect(x, top, kStartCircle, kStartCircle));
        chat_paint::drawIcon(&p, m_block.icon, QRect(x + 14, top + 14, 28, 28), palette.text);
        top += kStartCircle + 8;
    }
    const int available = textWidth(width);
    p.setFont(titleFont());
    p.setPen(palette.text);
    const QFontMetrics title(titleFont());
    p.drawText(QRect(x, top, available, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(m_block.title, Qt::ElideRight, available));
    top += title.height();
    const QFontMetrics line(lineFont());
    p.setFont(lineFont());
    p.setPen(palette.textSecondary);
    for (const QString &text : m_block.lines) {
        const QRect box = line.boundingRect(QRect(x, top + 2, available, 100000), Qt::TextWordWrap, text);
        p.drawText(QRect(x, top + 2, available, box.height()), Qt::AlignLeft | Qt::TextWordWrap, text);
        top += box.height() + 2;
    }
    // friendButton counts from the top of the item, so y is added here. A default Part stands for
    // the friend button; no hovered part, or one on the card, compares unequal to it.
    if (const QRect button = friendButton(width); !button.isEmpty())
        friend_button::paint(&p, button.translated(0, y), m_block.friendState, hovered == Part{}, palette,
                             L10n::of());
    if (m_invite) {
        m_invite->layOut(textWidth(width));
        // The kind has to be checked first, because the friend button's Part carries an action
        // too, the default Profile, which would otherwise count as hovered on the card.
        const std::optional<InviteCard::Action> over =
            hovered && hovered->kind == Part::Kind::Invite ? std::optional(hovered->action) : std::nullopt;
        m_invite->paint(&p, QPoint(rowLeft, y + blockHeight(width)), over, palette, PictureCache::of());
    }
}

} // namespace tarvolin
