/*
 * Holds the demo's server emoji and stickers in fixed tables and draws the emoji pictures on
 * demand. The lists for a guild are filtered from the tables by guild id, and each emoji's address
 * ends in a file name made from its name. That file name is what finds the table entry again when
 * the picture is asked for, after which its shape and hue are painted and encoded as PNG. Demo
 * messages can also be given a guild's emoji in their text or reactions, chosen by a hash so that
 * the same input gives the same result.
 */
#include "demo_expressions.h"

#include "demo_forms.h"
#include "demo_lines.h"

#include <QBuffer>
#include <QList>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace tarvolin {

namespace {

constexpr int kPictureSide = 64;

enum class Shape { Star, Heart, Shield, Diamond, Crown, Ring };

// One row supplies both the listed data and the drawing. The name is also the picture's file name,
// so it must be unique across all guilds, not just within its own.
struct Emoji
{
    const char *guildId;
    const char *id;
    const char *name;
    Shape shape;
    // A hue for QColor::fromHsv(), in degrees from 0 to 359.
    int hue;
};

constexpr std::array kEmojis{
    Emoji{"300", "880001", "brilliant", Shape::Star, 48},
    Emoji{"300", "880002", "checkmate", Shape::Crown, 280},
    Emoji{"300", "880003", "gambit", Shape::Diamond, 190},
    Emoji{"300", "880004", "good_game", Shape::Heart, 350},
    Emoji{"300", "880005", "fortress", Shape::Shield, 215},
    Emoji{"300", "880006", "blunder", Shape::Ring, 10},
    Emoji{"500", "880101", "shchit", Shape::Shield, 120},
    Emoji{"500", "880102", "zvezda", Shape::Star, 0},
    Emoji{"500", "880103", "serdce", Shape::Heart, 330},
};

struct Sticker
{
    const char *guildId;
    const char *id;
    const char *name;
    const char *emoji;
};

// Names and emoji here go beyond ASCII, so they have to be read with QString::fromUtf8().
constexpr std::array kStickers{
    Sticker{"300", "890001", "Checkmate", "🏆"},
    Sticker{"300", "890002", "Your move", "♟️"},
    Sticker{"300", "890003", "Thinking", "🤔"},
    Sticker{"300", "890004", "Draw offered", "🤝"},
    Sticker{"300", "890005", "Time trouble", "⏰"},
    Sticker{"500", "890101", "Привет", "👋"},
    Sticker{"500", "890102", "Вперёд", "⚔️"},
};

constexpr char kAuthor[] = "Demo Player";
constexpr char kCreatedAt[] = "2026-11-02T18:00:00Z";

// The whole file name must match, such as "gambit.png"; anything else gives null. The pointer
// leads into a constant table and stays valid.
const Emoji *emojiFile(const QString &fileName)
{
    for (const Emoji &emoji : kEmojis) {
        if (fileName == QLatin1String(emoji.name) + QStringLiteral(".png"))
            return &emoji;
    }
    return nullptr;
}

// Walks round the centre through 2 * points corners, switching between the outer and inner radius.
// The start at minus a quarter turn points straight up, as y grows downwards. A star of five
// points has ten corners, 36 degrees apart.
QPainterPath starPath(QPointF centre, double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF at(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

// Sizes are fractions of the picture's side, so the shapes scale with kPictureSide. The outlines
// stop short of the edge, which leaves room for the pen drawn around them.
QPainterPath shapePath(Shape shape)
{
    const double s = kPictureSide;
    QPainterPath path;
    switch (shape) {
    case Shape::Star:
        // The centre sits 2 pixels low because a star reaches further up than down: at a side of
        // 64 the tip is at about 4.6 and the lower points at about 57.8.
        return starPath(QPointF(s / 2, s / 2 + 2), s * 0.46, s * 0.2, 5);
    case Shape::Heart:
        path.moveTo(s / 2, s * 0.86);
        path.cubicTo(s * 0.02, s * 0.52, s * 0.16, s * 0.06, s / 2, s * 0.28);
        path.cubicTo(s * 0.84, s * 0.06, s * 0.98, s * 0.52, s / 2, s * 0.86);
        return path;
    case Shape::Shield:
        path.moveTo(s / 2, s * 0.06);
        path.lineTo(s * 0.88, s * 0.2);
        path.cubicTo(s * 0.88, s * 0.6, s * 0.7, s * 0.8, s / 2, s * 0.94);
        path.cubicTo(s * 0.3, s * 0.8, s * 0.12, s * 0.6, s * 0.12, s * 0.2);
        path.closeSubpath();
        return path;
    case Shape::Diamond:
        path.moveTo(s / 2, s * 0.06);
        path.lineTo(s * 0.9, s * 0.4);
        path.lineTo(s / 2, s * 0.94);
        path.lineTo(s * 0.1, s * 0.4);
        path.closeSubpath();
        return path;
    case Shape::Crown:
        path.moveTo(s * 0.08, s * 0.8);
        path.lineTo(s * 0.08, s * 0.24);
        path.lineTo(s * 0.3, s * 0.5);
        path.lineTo(s / 2, s * 0.14);
        path.lineTo(s * 0.7, s * 0.5);
        path.lineTo(s * 0.92, s * 0.24);
        path.lineTo(s * 0.92, s * 0.8);
        path.closeSubpath();
        return path;
    case Shape::Ring:
        // A painter path uses the odd-even fill by default, so the inner ellipse becomes a hole in
        // the outer one.
        path.addEllipse(QPointF(s / 2, s / 2), s * 0.44, s * 0.44);
        path.addEllipse(QPointF(s / 2, s / 2), s * 0.24, s * 0.24);
        return path;
    }
    return path;
}

} // namespace

namespace demo_expressions {

// Each guild appears once, in the order of the tables, and one that has only stickers is found by
// the second loop.
QStringList guilds()
{
    QStringList ids;
    for (const Emoji &emoji : kEmojis) {
        if (!ids.contains(QLatin1String(emoji.guildId)))
            ids.append(QLatin1String(emoji.guildId));
    }
    for (const Sticker &sticker : kStickers) {
        if (!ids.contains(QLatin1String(sticker.guildId)))
            ids.append(QLatin1String(sticker.guildId));
    }
    return ids;
}

// A guild without emoji gets an empty list. The address has to end in the name plus ".png", since
// that is the form emojiFile() compares against.
QJsonArray emojis(const QString &guildId, const QUrl &base)
{
    QJsonArray list;
    for (const Emoji &emoji : kEmojis) {
        if (guildId != QLatin1String(emoji.guildId))
            continue;
        list.append(QJsonObject{{"id", emoji.id},
                                {"name", emoji.name},
                                {"url", base.toString() + QLatin1String(kPicturePath) + emoji.name + QStringLiteral(".png")},
                                {"author_name", kAuthor},
                                {"animated", false},
                                {"created_at", kCreatedAt}});
    }
    return list;
}

QJsonArray stickers(const QString &guildId, const QUrl &base)
{
    QJsonArray list;
    for (const Sticker &sticker : kStickers) {
        if (guildId != QLatin1String(sticker.guildId))
            continue;
        // The picture's address is built from the id, which is plain digits, while the names
        // contain spaces and Cyrillic letters.
        list.append(QJsonObject{{"id", sticker.id},
                                {"name", QString::fromUtf8(sticker.name)},
                                {"emoji", QString::fromUtf8(sticker.emoji)},
                                {"url", base.toString() + QLatin1String(demo::kPicturePath) + QStringLiteral("sticker-")
                                            + QLatin1String(sticker.id) + QStringLiteral(".png")},
                                {"author_name", kAuthor}});
    }
    return list;
}

// Changes the message's text and its reactions independently of each other, and leaves messages of
// a guild without emoji alone. Mixing the hash with a different number for each choice keeps the
// choices apart.
void addServerEmoji(QJsonObject &message, quint64 hash, const QString &guildId)
{
    QList<const Emoji *> own;
    for (const Emoji &emoji : kEmojis) {
        if (guildId == QLatin1String(emoji.guildId))
            own.append(&emoji);
    }
    if (own.isEmpty())
        return;
    const Emoji &emoji = *own[demo::pick(hash, int(own.size()))];
    const QString name = QLatin1String(emoji.name);
    const QString id = QLatin1String(emoji.id);
    const QString token = QStringLiteral("<:%1:%2>").arg(name, id);
    // Of 14 outcomes, one replaces the text with the emoji, two add it after the text, and the
    // other eleven leave the text as it is.
    switch (demo::pick(demo::mix(hash, 1), 14)) {
    case 0:
        message.insert(u"content", token);
        break;
    case 1:
    case 2:
        message.insert(u"content", message.value(u"content").toString() + u' ' + token);
        break;
    default:
        break;
    }
    // About one message in seven goes on to get a reaction.
    if (demo::pick(demo::mix(hash, 2), 7) != 0)
        return;
    QJsonArray reactions = message.value(u"reactions").toArray();
    // A reaction names the emoji as "gambit:880003", without the angle brackets used in text,
    // "<:gambit:880003>". The count runs from 1 to 5 and does not include the account.
    reactions.append(QJsonObject{{"emoji", name + u':' + id},
                                 {"count", 1 + demo::pick(demo::mix(hash, 3), 5)},
                                 {"me", false}});
    message.insert(u"reactions", reactions);
}

// Draws the picture anew on each call and returns the PNG bytes, or nullopt if the file name
// belongs to no emoji in the table.
std::optional<QByteArray> picture(const QString &fileName)
{
    const Emoji *emoji = emojiFile(fileName);
    if (!emoji)
        return std::nullopt;
    QImage image(kPictureSide, kPictureSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn; what lies
    // outside the shape stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, kPictureSide);
    // The fill runs from a light tint at the top to a darker, stronger one at the bottom, and the
    // outline is darker still, all in the emoji's own hue.
    fill.setColorAt(0, QColor::fromHsv(emoji->hue, 120, 255));
    fill.setColorAt(1, QColor::fromHsv(emoji->hue, 220, 170));
    p.setBrush(fill);
    p.setPen(QPen(QColor::fromHsv(emoji->hue, 230, 90), 2.5));
    p.drawPath(shapePath(emoji->shape));
    // Painting is finished before the image is read for saving.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace demo_expressions

} // namespace tarvolin
