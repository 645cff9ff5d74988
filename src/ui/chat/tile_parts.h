// The pieces of a message tile, one class per kind, in the order a tile stacks them: the day and
// "New" lines, the leading column, the call line or the reply quote, the header, the text or the
// GIF, the sticker, the attachments or the forwarded block, link previews and game cards, the
// reactions, the "Not sent" line and the play invite under the tile.
#pragma once

#include "ui/cards/game_card_view.h"
#include "ui/cards/invite_card.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/tile_part.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace tarvolin {

// The date of a day or, in the danger colour, "New", between two thin lines.
class DayLinePiece : public TilePart
{
public:
    DayLinePiece(const TileInputs &in, bool isNew) : TilePart(in), m_isNew(isNew) {}
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;

private:
    bool m_isNew;
    QRect m_rect;
};

// Left of the content: the author's avatar above a header, else the time.
class LeadingPiece : public TilePart
{
public:
    using TilePart::TilePart;
    // `y` is the top of the tile; gives the lowest point the avatar needs.
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    bool hasAvatar() const;
    int m_top = 0;
};

// The record of a call, with its "Join call" while one is offered.
class CallPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    QRect m_rect;
    QRect m_join;
};

// The line of the replied message: its author and a preview.
class QuotePiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    QRect m_rect;
};

// The author's name, the time and the pin.
class HeaderPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    QRect m_rect;
    // Cut, formatted and laid out once per layout, not at every frame.
    QStaticText m_name;
    QStaticText m_time;   // empty in dense rows
    int m_timeLeft = 0;
    int m_pinLeft = 0;
};

// Message text, the message's own or a forwarded one, with its links and spoilers.
class TextPiece : public TilePart
{
public:
    TextPiece(const TileInputs &in, TextPart part);
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

    bool contains(QPoint point) const { return m_rect.contains(point); }
    QPoint origin() const { return m_rect.topLeft(); }
    const MarkdownLayout &text() const { return m_text; }

private:
    TextPart m_part;
    MarkdownLayout m_text;
    QRect m_rect;
};

// A GIF's first frame; the list moves the GIF under the pointer.
class GifPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;
    QRect rect() const { return m_rect; }

private:
    QRect m_rect;
};

// The sticker's picture, or "Sticker deleted".
class StickerPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;

private:
    bool isGone() const;
    QRect m_rect;
};

// The message's attachments: pictures in their boxes, other files as cards.
class AttachmentsPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    QList<QRect> m_boxes;   // by attachment
};

// A forwarded message: the head, the quoted block with its author, text and attachments, and the
// line of its origin.
class ForwardPiece : public TilePart
{
public:
    explicit ForwardPiece(const TileInputs &in);
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;
    // The forwarded text; null when the origin has none.
    const TextPiece *text() const { return m_text.get(); }

private:
    bool leadsToOrigin() const;
    std::unique_ptr<TextPiece> m_text;
    AttachmentsPiece m_attachments;
    QRect m_head;
    QRect m_author;
    QRect m_bar;
    QRect m_origin;
};

// A link preview: site, author, title and description, then its video or picture.
class EmbedPiece : public TilePart
{
public:
    EmbedPiece(const TileInputs &in, int index) : TilePart(in), m_index(index) {}
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    struct Line {
        QRect rect;
        QStringList lines;
    };
    const Embed &embed() const;
    int m_index;
    QRect m_card;
    Line m_site;
    Line m_author;
    Line m_title;
    Line m_description;
    QRect m_media;     // a video's preview
    QRect m_picture;   // a link's picture
};

// The card of a link the server recognised as a catalog game; nothing for a game whose record
// failed.
class GameCardPiece : public TilePart
{
public:
    GameCardPiece(const TileInputs &in, int index) : TilePart(in), m_index(index) {}
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    const QString &gameId() const;
    game_card_view::Inputs inputs() const;
    int m_index;
    game_card_view::Form m_form = game_card_view::Form::Hidden;
    QRect m_rect;
};

// The card of an invite link in the message's text: the server or voice channel behind it and
// the button that follows it; loading and dead faces while the preview has none.
class InviteLinkPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    const InviteFace &face() const { return *m_in.facts.inviteLink; }
    QRect m_card;
    QRect m_picture;
    QRect m_button;
};

// The reaction chips, wrapping onto more rows as needed.
class ReactionsPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;
    std::optional<QRect> chip(int index) const;

private:
    QList<QRect> m_chips;   // by reaction
};

// "Not sent" and its "Retry".
class FailedPiece : public TilePart
{
public:
    using TilePart::TilePart;
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    QRect m_line;
    QRect m_retry;
};

// The play invite that follows the message, under its tile.
class InvitePiece : public TilePart
{
public:
    explicit InvitePiece(const TileInputs &in);
    int layOut(const TileColumn &column, int y) override;
    void paint(QPainter *painter, const PieceState &state) const override;
    std::optional<TileTarget> targetAt(QPoint point) const override;

private:
    InviteCard m_card;
    QRect m_rect;
};

} // namespace tarvolin
