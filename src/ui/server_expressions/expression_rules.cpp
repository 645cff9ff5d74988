/*
 * Holds the rules for names, titles, file sizes and tile measures, as functions that keep no state
 * between calls apart from their compiled patterns. Names suggested from a file pass through
 * withoutExtension() first and are then cut to the allowed length. The measures go in order:
 * stickerGrid() gives the tile width that addTileHeight() can take.
 */
#include "ui/server_expressions/expression_rules.h"

#include "api/models/expressions.h"
#include "ui/server_expressions/server_expressions_metrics.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tarvolin {

namespace {

constexpr int stickerTileMin = 132;   // with the gap, 144 a column
constexpr int addTileFloor = 180;
constexpr int addTileExtra = 56;
constexpr qint64 kilobyte = 1024;

const QRegularExpression &lastExtension()
{
    static const QRegularExpression re(QStringLiteral("\\.[^.]*$"));
    return re;
}

} // namespace

bool isEmojiName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]{2,32}$"));
    return re.match(name).hasMatch();
}

// Lower-casing comes first, or capitals would turn into underscores: "My Cat!.png" becomes "my
// cat!", then "my_cat_", then "my_cat". What is left of "a.png" is too short, so it becomes
// "emoji".
QString emojiNameOf(const QString &fileName)
{
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9_]+"));
    static const QRegularExpression edges(QStringLiteral("^_+|_+$"));
    QString name = withoutExtension(fileName).toLower();
    name.replace(outside, QStringLiteral("_"));
    name.replace(edges, QString());
    name.truncate(expression_limits::nameMax);
    return name.size() < 2 ? QStringLiteral("emoji") : name;
}

EmojiNameProblem emojiNameProblem(const QString &name, const QString &refused, const Expressions &loaded)
{
    // An empty name gives None so that an untouched field shows no error; None alone therefore
    // does not mean the name can be sent.
    if (!isEmojiName(name))
        return name.isEmpty() ? EmojiNameProblem::None : EmojiNameProblem::Rule;
    if (name == refused || loaded.emojiNamed(name))
        return EmojiNameProblem::Taken;
    return EmojiNameProblem::None;
}

ReadFile readAtMost(const QString &path, qint64 limit)
{
    // A length that cannot be read is 0 and would pass; the early refusal only spares a read.
    if (QFileInfo(path).size() > limit)
        return {ReadFile::Outcome::TooLarge, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadFile::Outcome::Unreadable, {}};
    // One byte more than allowed tells a file of exactly `limit` bytes from a longer one without
    // reading the rest.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return {ReadFile::Outcome::TooLarge, {}};
    return {ReadFile::Outcome::Read, std::move(bytes)};
}

QString kilobytes(qint64 bytes)
{
    // Rounds up: 1 and 1024 bytes give 1, 1025 gives 2. Negative sizes count as 0.
    return QString::number((std::max<qint64>(bytes, 0) + kilobyte - 1) / kilobyte);
}

// Cuts from the last dot: "a.tar.gz" gives "a.tar", ".png" gives an empty text, and a name without
// a dot stays whole.
QString withoutExtension(const QString &fileName)
{
    QString name = fileName;
    const QRegularExpressionMatch found = lastExtension().match(name);
    if (found.hasMatch())
        name.remove(found.capturedStart(), found.capturedLength());
    return name;
}

// "air-horn_2.mp3" becomes "air horn 2"; a name of dashes alone gives an empty title.
QString soundTitleOf(const QString &fileName)
{
    static const QRegularExpression dashes(QStringLiteral("[-_]+"));
    QString title = withoutExtension(fileName);
    title.replace(dashes, QStringLiteral(" "));
    title = title.trimmed();
    title.truncate(expression_limits::titleMax);
    return title;
}

bool isStickerTitle(const QString &title)
{
    const qsizetype length = title.trimmed().size();
    return length >= expression_limits::stickerTitleMin && length <= expression_limits::titleMax;
}

StickerGrid stickerGrid(int width)
{
    using server_expressions_metrics::stickerGap;
    // n tiles have n - 1 gaps, so one gap is added before dividing. A width of 600 gives 612 /
    // 144, so 4 columns of (600 - 36) / 4 = 141. The floor of 1 keeps narrow widths from dividing
    // by 0.
    const int columns = std::max(1, (width + stickerGap) / (stickerTileMin + stickerGap));
    return {columns, double(width - (columns - 1) * stickerGap) / columns};
}

int addTileHeight(double tileWidth)
{
    // A tile 141 wide gives 197; below 124 the floor of 180 holds.
    return std::max(addTileFloor, addTileExtra + int(tileWidth));
}

SoundPart initialPart(const SoundProbe &probe)
{
    const qint64 duration = std::max<qint64>(probe.durationMs, 0);
    if (duration <= 5000)
        return {0, duration};
    // The suggestion comes from the server: a start past the file's end or before its start is
    // brought back, leaving room for the shortest part.
    const qint64 start = std::max<qint64>(0, std::min<qint64>(probe.startMs, duration - 300));
    // With 8000 ms, a suggested start of 7900 moves back to 7700 and the part ends at 8000; a
    // start of 2000 gives 2000 to 7000.
    return {start, std::min(start + 5000, duration)};
}

} // namespace tarvolin
