// MessageTile: one message of the chat list laid out for a width and painted from that layout:
// the day and "New" lines above it, the author's avatar or the time, the reply quote, the header,
// the text, GIF, sticker, attachments or forwarded block, link previews, reactions and the
// "Not sent" line. It keeps no widgets; the list asks it where the pointer is.
#pragma once

#include "api/models/message.h"
#include "design_system/palette.h"
#include "ui/actions/invite_face.h"
#include "ui/cards/invite_card.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/markdown_spans.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace tarvolin {

class GameCardLoads;
class GifPiece;
class L10n;
class LeadingPiece;
class People;
class PictureCache;
class ReactionsPiece;
class TextPiece;
class TilePart;
struct MentionScope;

// The parts of a tile that hold text: the message's own and a forwarded message's.
enum class TextPart { Own = 0, Forwarded = 1 };

// The spoilers a reader revealed in one text, by number; they count only for that text, so an
// edit hides them again.
struct RevealedSpoilers {
    QString text;
    QSet<int> numbers;
    QSet<int> in(const QString &shown) const { return shown == text ? numbers : QSet<int>(); }
};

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
    std::optional<InviteFace> inviteLink;       // the card of an invite link in the message's text
    QSet<int> revealed;            // spoilers shown in the message's own text
    QSet<int> forwardRevealed;     // and in the forwarded text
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
    // What the cards of links the server recognised as games show, and the friends they name.
    const GameCardLoads *gameCards = nullptr;
    const People *people = nullptr;
};

// What a tile shows and how; its pieces read it.
struct TileInputs {
    Message message;
    TileFacts facts;
    TileLook look;
};

// Where the pointer is over a tile.
struct TileTarget {
    enum class Kind { Author, Quote, Text, Reaction, Retry, Picture, File, EmbedLink, ForwardOrigin, Gif, JoinCall, Game, Invite, InviteLink };
    Kind kind = Kind::Text;
    int index = -1;     // of the reaction, attachment or embed; the invite card's action; the TextPart
    QString value;      // the address to open, the reaction's emoji, or the invite link's code
    std::optional<MarkdownTarget> text;
    // Where an author's name or avatar stands: in the tile from targetAt, in global coordinates
    // once the pointer hands it on.
    QRect box;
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

    const Message &message() const { return m_in.message; }
    const TileFacts &facts() const { return m_in.facts; }

    // Lays the tile out at `width` (again only when the width changed); the height it takes.
    int layOut(int width);
    int height() const { return m_height; }
    // The tile below its day and "New" lines, relative to the top of the row.
    QRect tileRect() const { return m_tileRect; }
    // The GIF's box, when the message is a GIF.
    std::optional<QRect> gifRect() const;
    // The box of reaction chip `index`, relative to the top of the row; none when there is none.
    std::optional<QRect> reactionRect(int index) const;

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
    // The quote's preview of the replied message.
    static QString quotePreview(const std::optional<Message> &replied, const L10n &l10n,
                                const MentionScope *scope);
    // The origin of a forwarded message, as its line reads: "today at 14:05", "yesterday at …"
    // or the month, day and time, by local calendar days.
    static QString forwardWhen(const QDateTime &created, const L10n &l10n,
                               const QDateTime &now = QDateTime::currentDateTime());

private:
    // Makes the pieces the message shows, in the order they stack.
    void makePieces();
    template <typename Visit>
    void eachPiece(Visit visit) const;

    TileInputs m_in;
    std::unique_ptr<LeadingPiece> m_leading;   // none for a call
    std::vector<std::unique_ptr<TilePart>> m_above;   // the day and "New" lines
    std::vector<std::unique_ptr<TilePart>> m_body;
    std::unique_ptr<TilePart> m_invite;
    // Pieces of m_body asked for by name.
    const TextPiece *m_text = nullptr;
    const TextPiece *m_forwardText = nullptr;
    const GifPiece *m_gif = nullptr;
    const ReactionsPiece *m_reactions = nullptr;
    QRect m_tileRect;
    std::optional<TileRange> m_selected;
    int m_width = -1;
    int m_height = 0;
};

} // namespace tarvolin
