/*
 * Turns one message, the facts the list decided about its row and the look shared by the list into
 * a stack of pieces, then lays that stack out, paints it and finds what lies under a point. The
 * constructor picks the pieces once; layOut gives them their places from top to bottom, so it has
 * to run before painting, hit testing or asking for a rectangle. Painting and hit testing walk the
 * pieces in one shared order, with the leading piece handled apart. The static helpers need no
 * tile: they size pictures, gather a gallery and word the quote and the forward line.
 */
#include "ui/chat/message_tile.h"

#include "l10n/l10n.h"
#include "ui/chat/chat_metrics.h"
#include "ui/text/emoji_forms.h"
#include "ui/text/expression_text.h"
#include "ui/chat/gif_image.h"
#include "ui/chat/mention_scope.h"
#include "ui/text/plain_text.h"
#include "ui/chat/tile_parts.h"
#include "ui/text/time_text.h"
#include "ui/common/picture_cache.h"

#include <QPainter>

#include <algorithm>

namespace tarvolin {

using namespace chat_metrics;

MessageTile::MessageTile(Message message, TileFacts facts, const TileLook &look)
    : m_in{std::move(message), std::move(facts), look}
{
    // No method replaces m_in later, so a changed message or fact takes a new tile.
    makePieces();
}

// Defined here because destroying the unique_ptr members needs the complete piece types, which the
// header only declares.
MessageTile::~MessageTile() = default;

bool MessageTile::isPicture(const Attachment &attachment)
{
    static const QStringList kinds{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                   QStringLiteral("image/gif"), QStringLiteral("image/webp")};
    return kinds.contains(attachment.contentType);
}

QSize MessageTile::pictureBox(const Attachment &attachment, int maxWidth)
{
    // A missing side takes 4 or 3; a side of 0 or less has no aspect at all, and must not
    // divide: the box is 4:3.
    qint64 w = attachment.width.value_or(4);
    qint64 h = attachment.height.value_or(3);
    if (w <= 0 || h <= 0) {
        w = 4;
        h = 3;
    }
    const double aspect = double(w) / double(h);
    // The width takes the tightest of three limits: the maximum width, the room given, and the
    // width at which the height reaches its maximum. With limits of 400 and 320, a 1000 × 2000
    // picture has aspect 0.5 and gets min(400, 160) = 160 wide and 320 high. Small pictures are
    // enlarged to the same limits.
    double width = std::min<double>(std::min(pictureMaxWidth, std::max(1, maxWidth)), pictureMaxHeight * aspect);
    double height = width / aspect;
    return {std::max(1, int(width)), std::max(1, int(height))};
}

std::pair<QList<Attachment>, int> MessageTile::galleryOf(const Message &message, int clicked)
{
    QList<Attachment> gallery;
    int start = 0;
    for (int i = 0; i < message.extras().attachments.size(); ++i) {
        if (!isPicture(message.extras().attachments[i]))
            continue;
        // The start counts pictures, not attachments: with a PDF, a PNG and a JPEG, clicking the
        // JPEG (index 2) gives 1.
        if (i == clicked)
            start = int(gallery.size());
        gallery.append(message.extras().attachments[i]);
    }
    // Without a picture to show, a valid index yields the clicked attachment alone; one out of
    // range yields an empty list.
    if (gallery.isEmpty() && clicked >= 0 && clicked < message.extras().attachments.size())
        gallery.append(message.extras().attachments[clicked]);
    return {gallery, start};
}

QString MessageTile::quotePreview(const std::optional<Message> &replied, const L10n &l10n, const MentionScope *scope)
{
    if (!replied)
        return l10n.aReplyToAnEarlier();
    if (replied->content.trimmed().isEmpty() && replied->extras().sticker)
        return stickerLine(l10n, *replied->extras().sticker);
    if (isGif(replied->content))
        return QStringLiteral("GIF");
    NameLookup names;
    if (scope && scope->personName)
        names = scope->personName;
    return plainText(replied->content, names, l10n);
}

QString MessageTile::forwardWhen(const QDateTime &created, const L10n &l10n, const QDateTime &now)
{
    const QString time = timeBySkeleton(l10n, created, "Hm");
    // Counts calendar days, not spans of 24 hours: 23:50 seen at 00:10 is already yesterday. A
    // date after `now` gives a negative count and falls through to the month and day.
    const qint64 days = created.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days == 0)
        return l10n.todayAt() + time;
    if (days == 1)
        return l10n.yesterdayAt() + time;
    return timeBySkeleton(l10n, created, "MMMMd") + QStringLiteral(", ") + time;
}

void MessageTile::makePieces()
{
    const Message &message = m_in.message;
    if (m_in.facts.dayLine)
        m_above.push_back(std::make_unique<DayLinePiece>(m_in, false));
    if (m_in.facts.newLine)
        m_above.push_back(std::make_unique<DayLinePiece>(m_in, true));
    if (m_in.facts.invite)
        m_invite = std::make_unique<InvitePiece>(m_in);
    // A call has no other piece in its body, so m_leading, m_gif and m_reactions stay null, which
    // the methods below test. The invite is made before this return and still follows a call.
    if (message.extras().call) {
        m_body.push_back(std::make_unique<CallPiece>(m_in));
        return;
    }
    m_leading = std::make_unique<LeadingPiece>(m_in);
    auto add = [this](auto piece) {
        // The raw pointer stays good as m_body grows: the vector moves the unique_ptr, not the
        // piece it owns.
        auto *held = piece.get();
        m_body.push_back(std::move(piece));
        return held;
    };
    if (message.extras().replyTo)
        add(std::make_unique<QuotePiece>(m_in));
    if (!m_in.facts.grouped)
        add(std::make_unique<HeaderPiece>(m_in));
    if (isGif(message.content))
        m_gif = add(std::make_unique<GifPiece>(m_in));
    else if (!message.content.isEmpty())
        m_text = add(std::make_unique<TextPiece>(m_in, TextPart::Own));
    if (message.extras().sticker)
        add(std::make_unique<StickerPiece>(m_in));
    // A forward takes the place of the message's own attachments, which get no piece then.
    if (message.extras().forward)
        m_forwardText = add(std::make_unique<ForwardPiece>(m_in))->text();
    else if (!message.extras().attachments.isEmpty())
        add(std::make_unique<AttachmentsPiece>(m_in));
    for (int i = 0; i < message.extras().embeds.size(); ++i) {
        if (message.extras().embeds[i].gameId)
            add(std::make_unique<GameCardPiece>(m_in, i));
        else
            add(std::make_unique<EmbedPiece>(m_in, i));
    }
    if (m_in.facts.inviteLink)
        add(std::make_unique<InviteLinkPiece>(m_in));
    if (!message.extras().reactions.isEmpty())
        m_reactions = add(std::make_unique<ReactionsPiece>(m_in));
    if (message.failed)
        add(std::make_unique<FailedPiece>(m_in));
}

template <typename Visit>
void MessageTile::eachPiece(Visit visit) const
{
    for (const auto &piece : m_above)
        visit(*piece);
    for (const auto &piece : m_body)
        visit(*piece);
    if (m_invite)
        visit(*m_invite);
}

std::optional<QRect> MessageTile::gifRect() const
{
    return m_gif ? std::optional(m_gif->rect()) : std::nullopt;
}

std::optional<QRect> MessageTile::reactionRect(int index) const
{
    return m_reactions ? m_reactions->chip(index) : std::nullopt;
}

int MessageTile::layOut(int width)
{
    if (width == m_width)
        return m_height;
    m_width = width;
    const int x = rowLeft + leading + leadingGap;
    const TileColumn column{x, std::max(40, width - x - rowRight), width};
    int y = 0;
    for (const auto &piece : m_above)
        y = piece->layOut(column, y);
    // The tile's rectangle starts here, so the fill and the side bar leave out the lines above and
    // the invite below.
    const int tileTop = y;
    y += m_in.facts.grouped ? rowTopGrouped : m_in.look.dense ? rowTopDense : rowTop;
    for (const auto &piece : m_body)
        y = piece->layOut(column, y);
    // The leading piece stands beside the body, from the tile's top; the row grows to hold it when
    // the body is shorter.
    if (m_leading)
        y = std::max(y, m_leading->layOut(column, tileTop));
    y += rowBottom;
    m_tileRect = QRect(0, tileTop, width, y - tileTop);
    if (m_invite)
        y = m_invite->layOut(column, y);
    m_height = y;
    return m_height;
}

std::optional<TileTarget> MessageTile::targetAt(QPoint point) const
{
    // The leading piece is asked first, then the others in stacking order; the first target found
    // wins.
    std::optional<TileTarget> found = m_leading ? m_leading->targetAt(point) : std::nullopt;
    eachPiece([&](const TilePart &piece) {
        if (!found)
            found = piece.targetAt(point);
    });
    return found;
}

void MessageTile::paint(QPainter *p, QPoint origin, bool active, bool focused, PictureCache &pictures) const
{
    const TarvolinPalette &palette = m_in.look.palette;
    p->save();
    p->translate(origin);
    p->setRenderHint(QPainter::Antialiasing);
    // The row's background and side bar.
    QColor fill;
    // A highlight outranks a mention, and a mention outranks plain hover. With none of them the
    // colour stays invalid and nothing is filled.
    if (m_in.facts.highlighted) {
        fill = palette.accentSoft;
    } else if (m_in.facts.mentionsMe) {
        fill = palette.accentSoft;
        fill.setAlphaF(active ? 0.8 : 0.5);
    } else if (active) {
        fill = palette.hover;
        fill.setAlphaF(0.5 * fill.alphaF());
    }
    if (fill.isValid())
        p->fillRect(m_tileRect, fill);
    if (focused || m_in.facts.mentionsMe)
        p->fillRect(QRect(m_tileRect.left(), m_tileRect.top(), sideBar, m_tileRect.height()),
                    focused ? palette.focus : palette.accent);
    // Set after the fill and the bar, so they keep their strength while the pieces of a pending
    // message fade.
    if (m_in.message.pending)
        p->setOpacity(pendingOpacity);
    const PieceState state{active, pictures, m_selected};
    if (m_leading)
        m_leading->paint(p, state);
    eachPiece([&](const TilePart &piece) { piece.paint(p, state); });
    p->restore();
}

} // namespace tarvolin
