/*
 * Gives demo messages their attachments, embeds, stickers and forwards, and draws the PNGs those
 * point at. addForms works on one message, by its place among a showcase's newest seven or by a
 * draw from its hash, and writes picture addresses as paths under kPicturePath. located later puts
 * the server's origin in front of those paths, and picture turns a file name into an image.
 * Nothing is stored between calls: an attachment and its picture agree through the name alone,
 * which leads both to the same kShots entry.
 */
#include "demo_forms.h"

#include "demo_lines.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace tarvolin {

namespace demo {

namespace {

struct Shot
{
    const char *name;
    int width;
    int height;
};

// Names must fit the pattern in picture, or no image is drawn for them, and must not start with
// "sticker-", which would make them square. showcaseForm uses the first three by index, so a new
// order changes the showcase.
const Shot kShots[] = {
    {"sunset-ridge", 1280, 720}, {"boss-down", 1600, 900}, {"new-base", 1080, 1350},
    {"loadout", 1024, 768},      {"squad", 1920, 1080},    {"map-north", 900, 900},
};

const char *const kFiles[][2] = {
    {"patch-notes-2.4.pdf", "application/pdf"},
    {"tournament-bracket.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"replay-ranked-17.zip", "application/zip"},
};

// One hash settles picture, id and size: 8 gives 8 % 6 = 2, so new-base, with id 100008 and size
// 180008.
QJsonObject shotAttachment(quint64 hash)
{
    const Shot &shot = kShots[hash % std::size(kShots)];
    return QJsonObject{
        {"id", QString::number(100000 + hash % 900000)},
        {"filename", QString::fromLatin1(shot.name) + QStringLiteral(".png")},
        {"content_type", QStringLiteral("image/png")},
        {"url", QString::fromLatin1(kPicturePath) + QString::fromLatin1(shot.name) + QStringLiteral(".png")},
        {"size", qint64(180000 + hash % 900000)},
        {"width", shot.width},
        {"height", shot.height},
    };
}

// The address is absolute from the start, so locate leaves it as it is.
QJsonObject fileAttachment(quint64 hash)
{
    const auto &file = kFiles[hash % std::size(kFiles)];
    return QJsonObject{
        {"id", QString::number(200000 + hash % 900000)},
        {"filename", QString::fromLatin1(file[0])},
        {"content_type", QString::fromLatin1(file[1])},
        {"url", QStringLiteral("https://files.example.com/") + QString::fromLatin1(file[0])},
        {"size", qint64(40000 + hash % 4000000)},
    };
}

// showcaseForm writes this same url into a message's text, so the two must change together.
// roadmap.png is not in kShots and is drawn at picture's default size.
QJsonObject linkEmbed()
{
    return QJsonObject{
        {"url", QStringLiteral("https://news.example.com/season-4-roadmap")},
        {"title", QStringLiteral("Season 4 roadmap: new maps, ranked changes and a winter event")},
        {"description", QStringLiteral("Two new maps arrive in the first week, ranked placement matches drop to five, "
                                       "and the winter event brings back the ice run with a new leaderboard.")},
        {"site_name", QStringLiteral("Game News")},
        {"image_url", QString::fromLatin1(kPicturePath) + QStringLiteral("roadmap.png")},
    };
}

QJsonObject videoEmbed()
{
    return QJsonObject{
        {"url", QStringLiteral("https://www.youtube.com/watch?v=demo-clutch")},
        {"title", QStringLiteral("1v4 clutch on the north side — ranked highlights")},
        {"site_name", QStringLiteral("YouTube")},
        {"author", QStringLiteral("Mira plays")},
        {"provider", QStringLiteral("youtube")},
        {"image_url", QString::fromLatin1(kPicturePath) + QStringLiteral("clutch.png")},
    };
}

// Name and id both follow hash % 3, so an id stands for one name: 300 is gg, 301 hype, 302
// facepalm. A fourth name needs the 3 in the id raised as well. The "sticker-" prefix is what
// makes picture draw a disc.
QJsonObject sticker(quint64 hash)
{
    static const char *const kNames[] = {"gg", "hype", "facepalm"};
    const QString name = QString::fromLatin1(kNames[hash % std::size(kNames)]);
    return QJsonObject{{"id", QString::number(300 + hash % 3)},
                       {"name", name},
                       {"url", QString::fromLatin1(kPicturePath) + QStringLiteral("sticker-") + name + QStringLiteral(".png")}};
}

// Needs created_at already set in the message, since the forwarded original is dated three hours
// before it.
QJsonObject forward(const QJsonObject &message)
{
    const QDateTime created = QDateTime::fromString(message[u"created_at"].toString(), Qt::ISODate);
    return QJsonObject{
        {"author_name", QStringLiteral("Nate")},
        {"content", QStringLiteral("Scrims moved to **Saturday 19:00**, same lobby. Bring the new loadouts.")},
        {"channel_id", QStringLiteral("2003")},
        {"guild_id", QStringLiteral("1000")},
        {"message_id", QStringLiteral("1")},
        {"created_at", created.addSecs(-3 * 3600).toString(Qt::ISODateWithMs)},
    };
}

// The showcase's newest messages, newest first: one form each.
void showcaseForm(QJsonObject &message, qsizetype fromEnd, quint64 hash)
{
    // Cases 0 to 6 match the fromEnd < 7 test in addForms; a further case needs that limit raised
    // or it is not reached. insert replaces a value already under the key, so a fixed text takes
    // the place of the drawn one.
    switch (fromEnd) {
    case 0:
        message.insert(u"attachments", QJsonArray{shotAttachment(0), shotAttachment(1)});
        break;
    case 1:
        message.insert(u"embeds", QJsonArray{videoEmbed()});
        break;
    case 2:
        message.insert(u"content", QStringLiteral("Read this before the patch lands https://news.example.com/season-4-roadmap"));
        message.insert(u"embeds", QJsonArray{linkEmbed()});
        break;
    case 3:
        message.insert(u"content", QStringLiteral("bracket for saturday"));
        message.insert(u"attachments", QJsonArray{fileAttachment(1)});
        break;
    case 4:
        message.insert(u"content", QString());
        message.insert(u"forward", forward(message));
        break;
    case 5:
        message.insert(u"content", QString());
        message.insert(u"sticker", sticker(hash));
        break;
    case 6:
        message.insert(u"attachments", QJsonArray{shotAttachment(2)});
        message.insert(u"pinned", true);
        break;
    default:
        break;
    }
}

// Server-relative addresses inside one object, made absolute.
void locate(QJsonObject &object, const QString &base)
{
    // Objects are followed to any depth through objects and arrays, but a string held directly in
    // an array is left alone. A string made absolute no longer starts with kPicturePath, so a
    // second pass does not change it.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->isString() && it->toString().startsWith(QLatin1String(kPicturePath))) {
            *it = base + it->toString();
        } else if (it->isObject()) {
            // toObject returns a copy, so the changed object has to be written back through the
            // iterator.
            QJsonObject inner = it->toObject();
            locate(inner, base);
            *it = inner;
        } else if (it->isArray()) {
            QJsonArray list = it->toArray();
            for (auto item = list.begin(); item != list.end(); ++item) {
                if (item->isObject()) {
                    QJsonObject inner = item->toObject();
                    locate(inner, base);
                    *item = inner;
                }
            }
            *it = list;
        }
    }
}

}  // namespace

void addForms(QJsonObject &message, quint64 hash, qsizetype fromEnd, bool showcase)
{
    if (showcase && fromEnd < 7) {
        showcaseForm(message, fromEnd, hash);
        return;
    }
    // Elsewhere, now and then.
    const int draw = pick(mix(hash, 40), 60);
    // Draws 0 to 2 give a picture, 3 a file, 4 a link or video and 5 a sticker; a higher one
    // leaves the message plain. The choices inside use their own numbers in mix, 41 to 44, so they
    // do not follow from the draw.
    if (draw < 3)
        message.insert(u"attachments", QJsonArray{shotAttachment(mix(hash, 41))});
    else if (draw == 3)
        message.insert(u"attachments", QJsonArray{fileAttachment(mix(hash, 42))});
    else if (draw == 4)
        message.insert(u"embeds", QJsonArray{pick(mix(hash, 43), 2) == 0 ? linkEmbed() : videoEmbed()});
    else if (draw == 5) {
        message.insert(u"content", QString());
        message.insert(u"sticker", sticker(mix(hash, 44)));
    }
}

QJsonArray located(QJsonArray messages, const QUrl &base)
{
    // The path of base is dropped because the stored addresses bring a full path of their own.
    const QString origin = base.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    for (auto item = messages.begin(); item != messages.end(); ++item) {
        QJsonObject message = item->toObject();
        locate(message, origin);
        *item = message;
    }
    return messages;
}

// The backward walk turns oldest first into newest first, so the input must be in the order
// DemoHistory::page gives. A message without the pinned key counts as not pinned.
QJsonArray pinned(const QJsonArray &messages)
{
    QJsonArray pins;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].toObject().value(u"pinned").toBool())
            pins.append(messages[i]);
    }
    return pins;
}

std::optional<QByteArray> picture(const QString &name)
{
    // Slashes, capitals and an empty name fail here. Passing is enough to get an image: a name
    // unknown to kShots keeps the default size below.
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9-]{1,40}\\.png$"));
    if (!valid.match(name).hasMatch())
        return std::nullopt;
    const bool isSticker = name.startsWith(u"sticker-");
    QSize size(640, 360);
    // Half the listed measures keep the proportions: loadout is listed as 1024 by 768 and drawn
    // 512 by 384.
    for (const Shot &shot : kShots) {
        if (name == QString::fromLatin1(shot.name) + QStringLiteral(".png"))
            size = QSize(shot.width, shot.height) / 2;
    }
    if (isSticker)
        size = QSize(320, 320);
    // Colours from the name, so every picture looks the same each time.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // Scales a byte to the hue range 0 to 359: 128 gives 128 * 359 / 255 = 180, and 255 gives 359.
    const QColor from = QColor::fromHsv(quint8(digest[0]) * 359 / 255, 150, 200);
    const QColor to = QColor::fromHsv(quint8(digest[1]) * 359 / 255, 180, 90);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    if (isSticker) {
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(QPoint(10, 10), size - QSize(20, 20)));
    } else {
        p.fillRect(image.rect(), fill);
        // Hills over the sky.
        p.setPen(Qt::NoPen);
        // Painted back to front, so a lower, darker layer covers part of the one before. At height
        // 360 the base lines are 198, 241 and 284.
        for (int layer = 0; layer < 3; ++layer) {
            QColor hill = to.darker(120 + 30 * layer);
            QPainterPath path;
            const int base = size.height() * (55 + 12 * layer) / 100;
            path.moveTo(0, size.height());
            // The step is an eighth of the width, 80 at 640. The % 12 keeps the digest index
            // within 2 to 13, inside MD5's 16 bytes, and the byte lifts the point by 0 to 59
            // pixels. A width under 8 would make the step zero and the loop endless.
            for (int x = 0; x <= size.width(); x += size.width() / 8)
                path.lineTo(x, base - (quint8(digest[2 + (x / std::max(1, size.width() / 8) + layer) % 12]) % 60));
            path.lineTo(size.width(), size.height());
            p.fillPath(path, hill);
        }
    }
    // Painting has to be finished before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace demo

} // namespace tarvolin
