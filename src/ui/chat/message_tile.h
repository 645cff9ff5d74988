// MessageTile: one message of the chat list laid out for a width and painted from that layout:
// the day and "New" lines above it, the author's avatar or the time, the reply quote, the header,
// the text, GIF, sticker, attachments or forwarded block, link previews, reactions and the
// "Not sent" line. It keeps no widgets; the list asks it where the pointer is.
#pragma once

#include "api/models/message.h"
#include "design_system/palette.h"
#include "ui/chat/invite_card.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/markdown_spans.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GameData;
class L10n;
class MarkdownLayout;
class PictureCache;
class QPainter;
struct MentionScope;

// What the list decides about a row besides its message.
struct TileFacts {
    bool grouped = false;
    std::optional<QString> dayLine;   // the date above the message
    bool newLine = false;             // the "New" line above the message
    bool highlighted = false;
    bool mentionsMe = false;
    std::optional<Message> replied;   // the replied-to message when it is loaded
    QColor authorColor;
    bool mine = false;       // the account wrote it
    bool joinable = false;   // a call record offers "Join call"
    std::optional<InviteCard::Facts> invite;   // the play invite that follows the message
};

// What every tile of one list shares.
struct TileLook {
    TarvolinPalette palette;
    const L10n *l10n = nullptr;
    const MentionScope *scope = nullptr;
    qreal textScale = 1.0;
    bool dense = false;
    bool narrowWindow = false;   // below 600 logical pixels: smaller GIFs and stickers
    int windowHeight = 800;      // bounds vertical videos
    // The name of any channel the account can see, for a forwarded message's origin.
    std::function<std::optional<QString>(const QString &channelId)> channelNamed;
    // The game catalog's held cards, for links the server recognised as games.
    const GameData *catalog = nullptr;
};

// Where the pointer is over a tile.
struct TileTarget {
    enum class Kind { Author, Quote, Text, Reaction, Retry, Picture, File, EmbedLink, ForwardOrigin, Gif, JoinCall, Game, Invite };
    Kind kind = Kind::Text;
    int index = -1;     // of the reaction, attachment or embed; the invite card's action; 1 for a forwarded text
    QString value;      // the address to open, or the reaction's emoji
    std::optional<MarkdownTarget> text;
};

// A place in a tile's selectable text: `part` 0 is the message's own text, 1 a forwarded text.
struct TileSpot {
    int part = 0;
    TextSpot spot;
    auto operator<=>(const TileSpot &) const = default;
};
using TileRange = std::pair<TileSpot, TileSpot>;

class MessageTile
{
public:
    MessageTile(Message message, TileFacts facts, const TileLook &look);
    ~MessageTile();
    MessageTile(const MessageTile &) = delete;
    MessageTile &operator=(const MessageTile &) = delete;

    const Message &message() const { return m_message; }
    const TileFacts &facts() const { return m_facts; }

    // Lays the tile out at `width` (again only when the width changed); the height it takes.
    int layOut(int width);
    int height() const { return m_height; }
    // The tile below its day and "New" lines, relative to the top of the row.
    QRect tileRect() const { return m_tileRect; }
    // The GIF's box, when the message is a GIF.
    std::optional<QRect> gifRect() const;

    // `active`: the pointer is over the tile, it has focus or a menu of it is open; `focused`: it
    // has the keyboard's focus, which the side bar shows.
    void paint(QPainter *painter, QPoint origin, bool active, bool focused, PictureCache &pictures) const;
    // `point` relative to the top of the row.
    std::optional<TileTarget> targetAt(QPoint point) const;

    // Selecting its text, all relative to the top of the row. The place nearest `point`; none
    // when the tile shows no text.
    std::optional<TileSpot> spotAt(QPoint point) const;
    bool isOverText(QPoint point) const;
    std::optional<QPoint> pointOf(TileSpot spot) const;
    TileSpot textEnd() const;
    QString plainBetween(TileSpot from, TileSpot to) const;
    // What `paint` draws as selected; none for nothing.
    void setSelected(std::optional<TileRange> range) { m_selected = range; }

    // A picture attachment is one of these types.
    static bool isPicture(const Attachment &attachment);
    // The box of a picture attachment shown at most `maxWidth` wide: its aspect, 4:3 when a side
    // is unknown or 0, within 400 × 320.
    static QSize pictureBox(const Attachment &attachment, int maxWidth);
    // The pictures the viewer pages through from `clicked`, and where it starts.
    static std::pair<QList<Attachment>, int> galleryOf(const Message &message, int clicked);
    // "Sticker “name”", or "Sticker deleted" for a sticker without a name.
    static QString stickerLine(const MessageSticker &sticker, const L10n &l10n);
    // The quote's preview of the replied message.
    static QString quotePreview(const std::optional<Message> &replied, const L10n &l10n,
                                const MentionScope *scope);
    // The origin of a forwarded message, as its line reads: "today at 14:05", "yesterday at …"
    // or the month, day and time, by local calendar days.
    static QString forwardWhen(const QDateTime &created, const L10n &l10n,
                               const QDateTime &now = QDateTime::currentDateTime());

private:
    struct Piece;

    void addPiece(int kind, QRect rect, int index = -1);
    int layOutEmbed(int index, int x, int y, int width);
    int layOutGame(int index, int x, int y, int width);
    int layOutInvite(int y, int width);
    int layOutAttachments(const QList<Attachment> &attachments, int x, int y, int width);
    void paintPiece(QPainter *painter, const Piece &piece, bool active, PictureCache &pictures) const;
    void paintEmbed(QPainter *painter, const Piece &piece, PictureCache &pictures) const;
    void paintLeading(QPainter *painter, bool active, PictureCache &pictures) const;
    QString timeText() const;
    // The selected range within one part of the text.
    std::optional<TextRange> selectedIn(int part, const MarkdownLayout &text) const;

    Message m_message;
    TileFacts m_facts;
    TileLook m_look;
    std::unique_ptr<MarkdownLayout> m_text;
    std::unique_ptr<MarkdownLayout> m_forwardText;
    std::unique_ptr<InviteCard> m_invite;
    QList<Piece> m_pieces;
    QRect m_tileRect;
    QPoint m_textAt;
    QPoint m_forwardTextAt;
    std::optional<TileRange> m_selected;
    int m_width = -1;
    int m_height = 0;
};
