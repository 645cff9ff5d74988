// What the two halves of MessageTile share: the pieces a laid-out tile is made of and their fonts.
#pragma once

#include "design_system/theme.h"
#include "ui/chat/message_tile.h"

#include <QFont>
#include <QStringList>

namespace tile_parts {

enum PieceKind {
    DayLine, NewLine, Quote, Header, Text, Gif, Sticker, StickerGone, PictureBox, FileCard,
    ForwardHead, ForwardBar, ForwardAuthor, ForwardText, ForwardOrigin,
    EmbedCard, EmbedSite, EmbedAuthor, EmbedTitle, EmbedDescription, EmbedMedia, EmbedPicture,
    ReactionChip, FailedLine, RetryButton, CallLine, CallJoin, GameCardBox, InviteBox,
};

inline QFont fontOf(int size, int weight = 400, bool italic = false)
{
    QFont font = TarvolinTheme::font({size, 1.35, weight});
    font.setItalic(italic);
    return font;
}

}  // namespace tile_parts

struct MessageTile::Piece {
    int kind = tile_parts::Text;
    QRect rect;
    int index = -1;
    QStringList lines;
};
