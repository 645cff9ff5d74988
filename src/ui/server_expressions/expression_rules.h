// The rules of a server's own emoji, stickers and sounds that need no widget: names, limits,
// default titles, sizes in kilobytes, the sticker grid and the part a new sound starts with.
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvolin {

struct Expressions;
struct SoundProbe;

namespace expression_limits {
inline constexpr int emojis = 50;
inline constexpr int stickers = 20;
inline constexpr int sounds = 24;
inline constexpr qint64 soundBytes = 1'048'576;
inline constexpr int nameMax = 32;
inline constexpr int titleMax = 30;
inline constexpr int stickerTitleMin = 2;
inline constexpr int emojiSide = 128;
inline constexpr int stickerSide = 320;
} // namespace expression_limits

// Latin small letters, digits and "_", 2 to 32 of them: for uploads and renames alike.
bool isEmojiName(const QString &name);
// The name an emoji file suggests: "Party Parrot.gif" gives "party_parrot"; "emoji" when
// fewer than two usable characters are left.
QString emojiNameOf(const QString &fileName);

enum class EmojiNameProblem { None, Rule, Taken };
// What is wrong with the (trimmed) name in the new-emoji dialog: an empty name is no error yet;
// `refused` is the name the server last refused as taken.
EmojiNameProblem emojiNameProblem(const QString &name, const QString &refused, const Expressions &loaded);

// A picked file read whole, or why not. Its length as the file system tells it is not trusted
// (it may be unknown or change): at most limit + 1 bytes are read and judged.
struct ReadFile
{
    enum class Outcome { Read, TooLarge, Unreadable } outcome;
    QByteArray bytes;
};
ReadFile readAtMost(const QString &path, qint64 limit);

// Bytes in kilobytes, rounded up: 1 and 1024 give "1", 1025 gives "2".
QString kilobytes(qint64 bytes);

// The file name without its last extension, nothing else changed.
QString withoutExtension(const QString &fileName);
// A new sound's title: no extension, runs of "-" and "_" made one space, at most 30 characters.
QString soundTitleOf(const QString &fileName);
// A sticker's title has 2 to 30 characters once trimmed.
bool isStickerTitle(const QString &title);

// The grid of sticker tiles over a width: how many columns and how wide each is.
struct StickerGrid
{
    int columns;
    double tileWidth;
};
StickerGrid stickerGrid(int width);
// The dashed add tile is taller than a sticker tile, never under 180.
int addTileHeight(double tileWidth);

// The part of a file a new sound starts with.
struct SoundPart
{
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const SoundPart &, const SoundPart &) = default;
};
// The server's suggested start, brought inside the file, and 5 s or the rest of the file after
// it; a file of 5 s or less is kept whole.
SoundPart initialPart(const SoundProbe &probe);

} // namespace tarvolin
