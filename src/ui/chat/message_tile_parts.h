// What the two halves of MessageTile share: the pieces a laid-out tile is made of and their fonts.
#pragma once

#include "ui/chat/chat_paint.h"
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

using chat_paint::fontOf;

}  // namespace tile_parts

struct MessageTile::Piece {
    int kind = tile_parts::Text;
    QRect rect;
    int index = -1;
    QStringList lines;
};
