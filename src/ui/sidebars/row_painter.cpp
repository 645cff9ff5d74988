/*
 * Draws a sidebar row from its description and keeps no state of its own. paint() picks a painter
 * by the row's kind. For the navigation kinds the trailing marks are first gathered as a list of
 * measured segments, the row's layout finds a place for them beside the picture, label and tag,
 * and the same list is then drawn there from left to right. The public geometry functions serve
 * the painting too, so a caller that passes them the same row, rectangle and actions gets the
 * boxes the icons were drawn in.
 */
#include "ui/sidebars/row_painter.h"

#include "design_system/icon.h"
#include "design_system/palette.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/count_badge.h"
#include "ui/common/text_width.h"
#include "ui/common/views_metrics.h"
#include "ui/sidebars/sidebar_metrics.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace tarvolin {

using namespace sidebar_metrics;
using Kind = SidebarRow::Kind;

namespace row_painter {
namespace {

enum class Glyph { Badge, Draft, Count, Icon, Played, MicOff, Live, Actions, Chevron };

// One mark at the row's end with its measured size. The layout and the drawing work from the same
// segments, so a change to how a mark is drawn needs the same change where it is measured in
// trailingOf() or its helpers.
struct Segment
{
    Glyph glyph;
    QSize size;
};

// Icons are rendered at the device's pixel ratio to stay sharp; a painter without a device counts
// as 1.0.
qreal ratioOf(const QPainter &p)
{
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

int lineOf(const tokens::TextStyle &style)
{
    return int(std::ceil(style.size * style.lineHeight));
}

QString draftLabel()
{
    return L10n::of().draft();
}

QString betaLabel()
{
    return L10n::of().beta();
}

QString liveLabel()
{
    return QStringLiteral("LIVE");
}

// Used for measuring the count and for drawing it. If the two used different styles, the text
// could be wider than its box and be elided.
const tokens::TextStyle &countStyle(const SidebarRow &row)
{
    return row.countSmall ? smallCountText : countText;
}

// The kinds laid out by paintNav(). A kind left out here, and not handled by a later branch of
// paint(), gets nothing but the focus outline.
bool isNavKind(Kind kind)
{
    return kind == Kind::Text || kind == Kind::Voice || kind == Kind::Person || kind == Kind::Place
           || kind == Kind::Conversation || kind == Kind::Session || kind == Kind::GameHeader;
}

// Several buttons have one gap fewer than there are buttons: three take 3 * smallAction + 2 *
// actionsGap. Zero is a case of its own because the formula would give -actionsGap.
int actionsWidth(int count)
{
    return count == 0 ? 0 : count * smallAction + (count - 1) * actionsGap;
}

QSize playedSize(const QString &name)
{
    // A long name takes up to playedNameMax and no more; drawText() elides it to the same width
    // later.
    const int text = std::min(playedNameMax, textWidth(TarvolinTheme::font(playedText), name));
    return {2 * playedPaddingX + playedIcon + playedGap + text, playedHeight};
}

QSize liveSize()
{
    return {2 * livePaddingX + textWidth(TarvolinTheme::font(liveText), liveLabel()), lineOf(liveText)};
}

// The segments at the row's end, first to last.
QList<Segment> trailingOf(const SidebarRow &row, const QList<RowAction> &actions)
{
    const bool actionsShown = !actions.isEmpty();
    const auto badge = [&] { return Segment{Glyph::Badge, CountBadge::sizeFor(row.mentions)}; };
    const auto count = [&] {
        return Segment{Glyph::Count,
                     {textWidth(TarvolinTheme::font(countStyle(row)), row.count), lineOf(countStyle(row))}};
    };
    const auto draft = [&] {
        return Segment{Glyph::Draft,
                     {draftIcon + draftGap + textWidth(TarvolinTheme::font(draftText), draftLabel()),
                      lineOf(draftText)}};
    };
    // Turns the one mark chosen for a row into its segment list, with None giving an empty list.
    // The helpers above are lambdas, so just the mark that was chosen gets its text measured.
    const auto mark = [&](RowMark chosen) -> QList<Segment> {
        switch (chosen) {
        case RowMark::Badge:
            return {badge()};
        case RowMark::Actions:
            return {Segment{Glyph::Actions, {actionsWidth(int(actions.size())), smallAction}}};
        case RowMark::Draft:
            return {draft()};
        case RowMark::Count:
            return {count()};
        case RowMark::Phone:
            return {Segment{Glyph::Icon, {markIcon, markIcon}}};
        case RowMark::None:
            break;
        }
        return {};
    };
    // For text, voice and conversation rows a mark function weighs what the row has and picks a
    // single mark. Category rows show their actions or nothing. The kinds below build their lists
    // directly.
    switch (row.kind) {
    case Kind::Text:
        return mark(textMark(row.mentions, actionsShown, row.draft));
    case Kind::Voice:
        return mark(voiceMark(actionsShown, row.mentions, !row.count.isEmpty()));
    case Kind::Conversation:
        return mark(conversationMark(row.mentions, row.mark == u"phone", row.draft));
    case Kind::Category:
        return mark(actionsShown ? RowMark::Actions : RowMark::None);
    case Kind::Person: {
        QList<Segment> segments;
        // What is being played takes the place of the muted microphone, while the live mark may
        // follow either. A person therefore shows two segments at most.
        if (!row.played.isEmpty())
            segments.append({Glyph::Played, playedSize(row.played)});
        else if (row.micOff)
            segments.append({Glyph::MicOff, {markIcon, markIcon}});
        if (row.live)
            segments.append({Glyph::Live, liveSize()});
        return segments;
    }
    case Kind::GameHeader:
        return {count(), Segment{Glyph::Chevron, {draftIcon, draftIcon}}};
    case Kind::Place:
    case Kind::Session:
        // The first one present wins: with 2 mentions and a count of "5", the badge alone is
        // shown.
        if (row.mentions > 0)
            return {badge()};
        if (!row.count.isEmpty())
            return {count()};
        if (!row.mark.isEmpty())
            return {Segment{Glyph::Icon, {markIcon, markIcon}}};
        return {};
    default:
        return {};
    }
}

// The gap belongs to the segment on its left. sizeOf() and drawSegments() both ask here, so a
// spacing change reaches the reserved width and the drawn positions together.
int gapAfter(const Segment &segment)
{
    return segment.glyph == Glyph::Count ? draftGap : markGap;
}

QSize sizeOf(const QList<Segment> &segments)
{
    QSize size;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        size.setWidth(size.width() + segments[i].size.width() + (i > 0 ? gapAfter(segments[i - 1]) : 0));
        size.setHeight(std::max(size.height(), segments[i].size.height()));
    }
    return size;
}

void drawIcon(QPainter &p, const QString &name, QRect box, int size, const QColor &colour)
{
    // Centres the icon; whole-number division leaves an odd pixel at the right or the foot. An
    // icon of 16 in a box 19 high gets 1 pixel above and 2 below.
    const QPoint at(box.left() + (box.width() - size) / 2, box.top() + (box.height() - size) / 2);
    p.drawPixmap(at, TarvolinIcon::pixmap(name, size, colour, ratioOf(p)));
}

void drawText(QPainter &p, const QRect &box, const QString &text, const tokens::TextStyle &style,
              const QColor &colour, int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QFont font = TarvolinTheme::font(style);
    p.setFont(font);
    p.setPen(colour);
    // Text too long for the box ends in an ellipsis, so callers must first take off whatever
    // shares the line, such as icons or paddings. The font and pen stay set on the painter
    // afterwards.
    p.drawText(box, flags, QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}

void drawActions(QPainter &p, const SidebarRow &row, const QRect &rect,
                 const QList<RowAction> &actions, const TarvolinPalette &palette)
{
    // The places come from the whole row's rectangle through actionRects(), not from the segment's
    // box, so the icons lie just where that function tells other callers they are.
    const QList<QRect> boxes = actionRects(row, rect, actions);
    for (qsizetype i = 0; i < actions.size(); ++i)
        drawIcon(p, actionIcon(actions[i]), boxes[i], smallActionIcon, palette.textSecondary);
}

void drawSegments(QPainter &p, const SidebarRow &row, const QRect &rect, const QRect &area,
                const QList<Segment> &segments, const QList<RowAction> &actions,
                const TarvolinPalette &palette)
{
    int x = area.left();
    for (const Segment &segment : segments) {
        // Segments differ in height, so each is centred in the area by itself: one 16 high in an
        // area of 24 starts 4 pixels down.
        const QRect box(QPoint(x, area.top() + (area.height() - segment.size.height()) / 2), segment.size);
        x += segment.size.width() + gapAfter(segment);
        switch (segment.glyph) {
        case Glyph::Badge:
            CountBadge::paint(&p, box.topLeft(), row.mentions, palette);
            break;
        case Glyph::Draft:
            drawIcon(p, QStringLiteral("edit"), QRect(box.topLeft(), QSize(draftIcon, box.height())),
                     draftIcon, palette.textMuted);
            // The text starts after the icon and draftGap, the same sum that trailingOf() added to
            // the label's width, so the label fits without being elided.
            drawText(p, box.adjusted(draftIcon + draftGap, 0, 0, 0), draftLabel(), draftText, palette.textMuted);
            break;
        case Glyph::Count:
            // Aligned right so that the count ends at the edge of its box.
            drawText(p, box, row.count, countStyle(row),
                     row.countPositive ? palette.successText : palette.textMuted, Qt::AlignRight | Qt::AlignVCenter);
            break;
        case Glyph::Icon:
            drawIcon(p, row.mark, box, markIcon, palette.successText);
            break;
        case Glyph::MicOff:
            drawIcon(p, QStringLiteral("mic-off"), box, markIcon, palette.textMuted);
            break;
        case Glyph::Played: {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.accentSoft);
            p.drawRoundedRect(QRectF(box), playedRadius, playedRadius);
            const QRect icon(box.left() + playedPaddingX, box.top(), playedIcon, box.height());
            drawIcon(p, QStringLiteral("audio-lines"), icon, playedIcon, palette.onAccentSoft);
            // Taking off both paddings, the icon and the gap leaves the text width that
            // playedSize() measured. Changing one of these sums alone would cut names short or
            // leave a hole.
            drawText(p, box.adjusted(playedPaddingX + playedIcon + playedGap, 0, -playedPaddingX, 0),
                     row.played, playedText, palette.onAccentSoft);
            break;
        }
        case Glyph::Live:
            p.setPen(Qt::NoPen);
            p.setBrush(palette.dangerStrong);
            p.drawRoundedRect(QRectF(box), liveRadius, liveRadius);
            drawText(p, box, liveLabel(), liveText, palette.white, Qt::AlignCenter);
            break;
        case Glyph::Actions:
            drawActions(p, row, rect, actions, palette);
            break;
        case Glyph::Chevron: {
            // One picture serves both states: an unfolded row turns it 90 degrees clockwise.
            // Moving the origin to the box's centre and back makes it turn in place, and save()
            // and restore() keep the turn from whatever is drawn next.
            p.save();
            const QPointF centre = QRectF(box).center();
            p.translate(centre);
            if (!row.folded)
                p.rotate(90);
            p.translate(-centre);
            drawIcon(p, QStringLiteral("chevron-right"), box, draftIcon, palette.textMuted);
            p.restore();
            break;
        }
        }
    }
}

QSize betaSize()
{
    using namespace views_metrics;
    return {textWidth(TarvolinTheme::font(betaText), betaLabel()) + 2 * betaPaddingX,
            lineOf(betaText) + 2 * betaPaddingY};
}

void drawBeta(QPainter &p, const QRect &box, const TarvolinPalette &palette)
{
    using namespace views_metrics;
    p.setPen(QPen(palette.accent, tokens::thinLine));
    p.setBrush(palette.accentSoft);
    // A stroke lies centred on its path, so half a pixel inwards keeps a line one pixel wide
    // inside the box and on whole pixels. A box of 20 by 10 at the origin is outlined from 0.5 to
    // 19.5 across and from 0.5 to 9.5 down.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), betaRadius, betaRadius);
    drawText(p, box, betaLabel(), betaText, palette.accentText, Qt::AlignCenter);
}

void paintNav(QPainter &p, const SidebarRow &row, const QRect &rect, bool hovered,
              const QList<RowAction> &actions, const TarvolinPalette &palette, PictureCache &pictures)
{
    const QRect box = boxOf(row, rect);
    const QList<Segment> segments = trailingOf(row, actions);
    const QSize trailing = sizeOf(segments);
    const int leading = row.hasAvatar ? int(row.avatar.size) : 0;
    // A missing tag is passed as QSize(), which Qt makes -1 by -1, so it is invalid and not zero.
    // An empty segment list gives the same from sizeOf().
    const NavRowPlaces places = NavRow::layOut(box, row.look, leading, row.beta ? betaSize() : QSize(), trailing);
    // Painted before the picture, the tag and the marks, so that those lie on top of the row's
    // box.
    NavRow::paint(&p, box, row.look, places, hovered, palette);
    if (row.hasAvatar) {
        // A copy, because the row is const and the speaking ring belongs to this painting alone.
        AvatarLook look = row.avatar;
        if (row.speaking)
            look.ring = palette.success;
        const qreal top = box.top() + (box.height() - look.size) / 2;
        Avatar::paint(&p, QPointF(places.leading.left(), top), look, palette, pictures);
    }
    if (row.beta)
        drawBeta(p, places.tag, palette);
    if (!segments.isEmpty())
        drawSegments(p, row, rect, places.trailing, segments, actions, palette);
}

void paintCategory(QPainter &p, const SidebarRow &row, const QRect &rect,
                   const QList<RowAction> &actions, const TarvolinPalette &palette)
{
    const QRect box = boxOf(row, rect);
    // The label stands at the foot of the box, so extra height becomes space above it.
    // QRect::bottom() is the last pixel inside, hence the + 1: a box 32 high from 0 has its foot
    // at 32, and a line of 16 with a gap of 4 would start at 12.
    const int labelTop = box.bottom() + 1 - lineOf(views_metrics::groupLabel) - markGap;
    const QRect line(box.left() + labelPaddingX, labelTop, box.width() - 2 * labelPaddingX,
                     lineOf(views_metrics::groupLabel));
    drawIcon(p, row.folded ? QStringLiteral("chevron-right") : QStringLiteral("chevron"),
             QRect(line.left(), line.top(), chevron, line.height()), chevron, palette.textMuted);
    // With actions shown the label ends markGap before the first of them and is elided there
    // instead of running under the icons. first() needs a non-empty list, which the check ensures.
    const int end = actions.isEmpty() ? line.right() : actionRects(row, rect, actions).first().left() - markGap;
    drawText(p, QRect(QPoint(line.left() + chevron + chevronGap, line.top()), QPoint(end, line.bottom())),
             row.look.label, views_metrics::groupLabel, palette.textMuted);
    drawActions(p, row, rect, actions, palette);
}

void paintLabel(QPainter &p, const SidebarRow &row, const QRect &rect, const TarvolinPalette &palette)
{
    const QRect box = boxOf(row, rect);
    // The label's action comes from the row itself, not from the hover actions, so it is drawn
    // whether or not the pointer is there. Without one the rectangle is empty and the label runs
    // on to the padding.
    const QRect action = labelActionRect(row, rect);
    const int end = action.isEmpty() ? box.right() - labelPaddingX : action.left() - markGap;
    const int top = box.bottom() + 1 - lineOf(views_metrics::groupLabel) - markGap;
    drawText(p, QRect(QPoint(box.left() + labelPaddingX, top), QPoint(end, top + lineOf(views_metrics::groupLabel))),
             row.look.label, views_metrics::groupLabel, palette.textMuted);
    if (!action.isEmpty()) {
        // A selected action gets the hover colour as its ground and an accent icon; the pointer
        // plays no part here.
        if (row.labelActionSelected) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.hover);
            p.drawRoundedRect(QRectF(action), views_metrics::navRowRadius, views_metrics::navRowRadius);
        }
        drawIcon(p, row.labelAction, action, smallActionIcon,
                 row.labelActionSelected ? palette.accent : palette.textSecondary);
    }
}

void paintFooter(QPainter &p, const SidebarRow &row, const QRect &rect, bool hovered,
                 const TarvolinPalette &palette)
{
    const QRect box = boxOf(row, rect);
    if (hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.hover);
        p.drawRoundedRect(QRectF(box), footerRadius, footerRadius);
    }
    // The icon's box is as high as the row's box, which lets drawIcon() centre it on the same line
    // as the text.
    const QRect icon(box.left() + labelPaddingX, box.top(), markIcon, box.height());
    drawIcon(p, row.look.icon, icon, markIcon, palette.textMuted);
    drawText(p, box.adjusted(labelPaddingX + markIcon + footerIconGap, 0, -labelPaddingX, 0), row.look.label,
             footerText, palette.textMuted);
}

}  // namespace

// Painting and the action rectangles start from this box, so an inset changed here moves them
// together. A footer keeps a gap above, a note above and below. For the others the indent shifts
// the left edge alone, so trailing marks stay aligned across nesting levels.
QRect boxOf(const SidebarRow &row, const QRect &rect)
{
    if (row.kind == Kind::Footer)
        return rect.adjusted(listInsetX, gap, -listInsetX, 0);
    if (row.kind == Kind::Note)
        return rect.adjusted(noteInsetX, gap, -noteInsetX, -gap);
    return rect.adjusted(listInsetX + row.indent, 0, -listInsetX, 0);
}

QList<QRect> actionRects(const SidebarRow &row, const QRect &rect, const QList<RowAction> &actions)
{
    const QRect box = boxOf(row, rect);
    const int inner = row.kind == Kind::Category ? labelPaddingX / 2 : views_metrics::navRowPaddingX;
    // Works back from the right edge, so the last button ends at the padding. With the edge at
    // 240, a padding of 8 and two buttons of 24 with a gap of 4, the width is 52: they start at
    // 180 and 208, and the second ends at 232.
    int x = box.right() + 1 - inner - actionsWidth(int(actions.size()));
    // A category's buttons sit at the foot of the box, beside its label; in other rows they are
    // centred.
    const int top = row.kind == Kind::Category ? box.bottom() + 1 - smallAction
                                               : box.top() + (box.height() - smallAction) / 2;
    QList<QRect> rects;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        rects.append(QRect(x, top, smallAction, smallAction));
        x += smallAction + actionsGap;
    }
    return rects;
}

QRect labelActionRect(const SidebarRow &row, const QRect &rect)
{
    if (row.labelAction.isEmpty())
        return {};
    const QRect box = boxOf(row, rect);
    // The same place a category's single action gets from actionRects(), so the icons of labels
    // and categories line up. Change both together.
    return {box.right() + 1 - labelPaddingX / 2 - smallAction, box.bottom() + 1 - smallAction, smallAction,
            smallAction};
}

QString actionIcon(RowAction action)
{
    // There is no default case, so a compiler that checks switches over enums can point out an
    // action added without an icon. The return below answers for values outside the enum.
    switch (action) {
    case RowAction::Chat:
        return QStringLiteral("chat");
    case RowAction::Invite:
        return QStringLiteral("user-plus");
    case RowAction::Settings:
        return QStringLiteral("settings");
    case RowAction::Create:
        return QStringLiteral("plus");
    }
    return {};
}

QString actionTip(RowAction action, bool category)
{
    const L10n &l10n = L10n::of();
    switch (action) {
    case RowAction::Chat:
        return l10n.openChat();
    case RowAction::Invite:
        return l10n.inviteToChannel();
    case RowAction::Settings:
        // The one tip that differs between a category and a channel.
        return category ? l10n.editCategory()
                        : l10n.editChannel();
    case RowAction::Create:
        return l10n.createChannel();
    }
    return {};
}

void paint(QPainter &p, const SidebarRow &row, const QRect &rect, bool hovered, bool focused,
           const QList<RowAction> &actions, const TarvolinPalette &palette, PictureCache &pictures)
{
    // The painters below change pen, brush, font and render hints freely; save() and restore()
    // give the caller its painter back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (isNavKind(row.kind))
        paintNav(p, row, rect, hovered || focused, actions, palette, pictures);
    else if (row.kind == Kind::Category)
        paintCategory(p, row, rect, actions, palette);
    else if (row.kind == Kind::Label)
        paintLabel(p, row, rect, palette);
    else if (row.kind == Kind::Footer)
        paintFooter(p, row, rect, hovered || focused, palette);
    else if (row.kind == Kind::Note)
        drawText(p, boxOf(row, rect), row.look.label, noteText, palette.textMuted);
    // Drawn last, over the row's content, and just for rows that can be acted on. The half-pixel
    // inset keeps the line within the box, as for the beta tag.
    if (focused && row.isActionable()) {
        p.setPen(QPen(palette.focus, tokens::thinLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(boxOf(row, rect)).adjusted(0.5, 0.5, -0.5, -0.5), views_metrics::navRowRadius,
                          views_metrics::navRowRadius);
    }
    p.restore();
}

}  // namespace row_painter

} // namespace tarvolin
