/*
 * Answers the requests below the two GIF paths with JSON pages and drawn pictures, and keeps
 * nothing between requests. A request goes through answer, which sorts it by path, key, method and
 * query, and then to page or to picture. A page gives each GIF a slug and two picture addresses
 * that lead back into answer. Titles of search results, proportions and the drawing itself are
 * worked out from the slug's hash, so a picture can be made later from its address alone and still
 * match the page that named it.
 */
#include "dev_gifs.h"

#include "dev_replies.h"
#include "drawn_gif.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <array>
#include <cstring>

namespace tarvolin {

namespace {

// A larger per_page is refused with 400 rather than cut down to this.
constexpr int kPerPageMax = 50;
// The widths of the "sm" and "md" pictures. Both rendition, which announces the size, and picture,
// which draws it, take them from here, so the two cannot drift apart.
constexpr int kPreviewWidth = 160;
constexpr int kFullWidth = 240;
// Height as a percentage of the width: 56 gives 160 by 89 and 240 by 134, since the integer
// division drops the fraction.
constexpr std::array kHeightsPercent{56, 75, 100, 125};

struct Title
{
    const char *english;
    const char *russian;
};

// Trending titles repeat after these 24, so with 24 per page every page opens with the first
// title. The tests count on "Victory dance" being first.
constexpr std::array kTrending{
    Title{"Victory dance", "Танец победы"},     Title{"GG well played", "GG, хорошо сыграно"},
    Title{"Mic drop", "Микрофон упал"},         Title{"Facepalm", "Рукалицо"},
    Title{"Sleepy cat", "Сонный кот"},          Title{"High five", "Дай пять"},
    Title{"Mind blown", "Взрыв мозга"},         Title{"Rage quit", "Вышел в ярости"},
    Title{"Slow clap", "Медленные хлопки"},     Title{"Let's go", "Погнали"},
    Title{"Shrug", "Пожимает плечами"},         Title{"Popcorn time", "Где мой попкорн"},
    Title{"Good morning", "Доброе утро"},       Title{"No way", "Не может быть"},
    Title{"Thank you", "Спасибо"},              Title{"Waiting for the squad", "Жду отряд"},
    Title{"Loot drop", "Выпал лут"},            Title{"Confused dog", "Озадаченный пёс"},
    Title{"Happy dance", "Радостный танец"},    Title{"Deal with it", "Смирись"},
    Title{"One more round", "Ещё раунд"},       Title{"Bye", "Пока"},
    Title{"Laughing", "Смеётся"},               Title{"Hype", "Хайп"},
};

constexpr std::array kSearchWords{
    Title{"dance", "танцует"},  Title{"wins", "побеждает"}, Title{"fail", "фейл"},
    Title{"reaction", "реакция"}, Title{"loop", "по кругу"}, Title{"party", "вечеринка"},
    Title{"surprised", "удивлён"}, Title{"sleepy", "сонный"}, Title{"yes", "да"},
    Title{"no", "нет"},          Title{"again", "снова"},   Title{"best", "лучшее"},
};

// The first eight bytes of the SHA-1 digest as a number. It is the same in every run, which qHash
// does not promise, so addresses handed out before a restart still lead to the same picture.
std::uint64_t hashOf(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    std::uint64_t value = 0;
    std::memcpy(&value, digest.constData(), sizeof value);
    return value;
}

// The picture's proportions come from its slug alone, so the page and the picture agree.
QSize pictureSize(const QString &slug, int width)
{
    const int percent = kHeightsPercent[hashOf(slug) % kHeightsPercent.size()];
    return QSize(width, width * percent / 100);
}

QJsonObject rendition(const QUrl &base, const QString &slug, const QString &size, int width)
{
    const QSize drawn = pictureSize(slug, width);
    return QJsonObject{{"url", base.toString() + QLatin1String(dev_gifs::kMediaPath) + slug + u'/'
                                   + size + QStringLiteral(".gif")},
                       {"width", drawn.width()},
                       {"height", drawn.height()}};
}

QJsonObject item(const QUrl &base, const QString &slug, const QString &title)
{
    return QJsonObject{
        {"type", "gif"},
        {"slug", slug},
        {"title", title},
        {"file", QJsonObject{{"sm", QJsonObject{{"gif", rendition(base, slug, "sm", kPreviewWidth)}}},
                             {"md", QJsonObject{{"gif", rendition(base, slug, "md", kFullWidth)}}}}},
    };
}

QString titleOf(const Title &title, bool russian)
{
    return QString::fromUtf8(russian ? title.russian : title.english);
}

// One page: trending when `query` is empty, else results that name the query.
FakeReply page(const QUrl &base, const QString &query, int number, int perPage, bool russian)
{
    const bool trending = query.isEmpty();
    const int pages = trending ? dev_gifs::kTrendingPages : dev_gifs::kSearchPages;
    // Lower-casing makes "Cat" and "cat" share their slugs. The remainder keeps the stem to at
    // most six digits, so whatever script the query is in, the slug fits the characters and length
    // that mediaPath accepts.
    const QString stem = trending ? QStringLiteral("trend")
                                  : QStringLiteral("find-%1").arg(hashOf(query.toLower()) % 1'000'000);
    QJsonArray items;
    // A page past the last one is no error: the loop does not run and the answer is 200 with no
    // items.
    for (int i = 0; number <= pages && i < perPage; ++i) {
        // The GIF's place in the whole listing, from zero: page 2 with 24 per page holds 24 to 47,
        // so pages of one query never share a slug.
        const int n = (number - 1) * perPage + i;
        const QString slug = QStringLiteral("%1-%2").arg(stem).arg(n);
        QString title;
        if (trending) {
            title = titleOf(kTrending[std::size_t(n) % kTrending.size()], russian);
        } else {
            // Chosen by the slug's hash, so asking for the same page again gives the same titles.
            const Title &word = kSearchWords[hashOf(slug) % kSearchWords.size()];
            title = query.left(1).toUpper() + query.mid(1) + u' ' + titleOf(word, russian);
        }
        items.append(item(base, slug, title));
    }
    return dev::json(200, QJsonObject{{"result", true},
                                      {"data", QJsonObject{{"data", items}, {"has_next", number < pages}}}});
}

FakeReply picture(const QString &slug, const QString &size)
{
    // Only "sm" and "md" get here, because mediaPath admits nothing else.
    const int width = size == u"sm" ? kPreviewWidth : kFullWidth;
    return FakeReply::raw(200, drawn_gif::draw(pictureSize(slug, width), hashOf(slug)), "image/gif");
}

} // namespace

namespace dev_gifs {

std::optional<FakeReply> answer(const FakeRequest &request, const QUrl &base,
                                const std::function<void(const QString &)> &log)
{
    // Compiled once and kept. The slug pattern has to go on covering what page builds, "trend-3"
    // or "find-123456-7", or the pictures would stop being found.
    static const QRegularExpression mediaPath(
        QStringLiteral("^%1([a-z0-9-]{1,40})/(sm|md)\\.gif$").arg(QRegularExpression::escape(kMediaPath)));
    static const QRegularExpression apiPath(
        QStringLiteral("^%1([^/]+)/gifs/(trending|search|share/([a-z0-9-]{1,40}))$").arg(QRegularExpression::escape(kApiPath)));
    const QString path = QString::fromLatin1(request.path);
    // Pictures are matched before the API and need no key, as their addresses carry none.
    if (const auto media = mediaPath.match(path); media.hasMatch())
        return request.method == "GET" ? std::optional(picture(media.captured(1), media.captured(2))) : std::nullopt;
    const auto call = apiPath.match(path);
    if (!call.hasMatch())
        return path.startsWith(QLatin1String("/dev/gifs/")) ? std::optional(dev::refusal(404, "not_found")) : std::nullopt;
    // The key is checked before the method and the query, so a wrong key gets 401 whatever else is
    // wrong with the call.
    if (QUrl::fromPercentEncoding(call.captured(1).toLatin1()) != QLatin1String(kKey))
        return dev::json(401, QJsonObject{{"result", false}});
    const QString operation = call.captured(2);
    if (operation.startsWith(u"share/")) {
        if (request.method != "POST")
            return std::nullopt;
        log(QStringLiteral("GIF %1 sent").arg(call.captured(3)));
        return dev::json(200, QJsonObject{{"result", true}});
    }
    if (request.method != "GET")
        return std::nullopt;
    const QUrlQuery query = request.queryItems();
    bool valid = false;
    const int number = query.queryItemValue("page").toInt(&valid);
    const int perPage = query.queryItemValue("per_page").toInt();
    // The flag covers only the page number. A per_page that is missing or not a number reads as 0
    // and is caught by the lower bound.
    if (!valid || number < 1 || perPage < 1 || perPage > kPerPageMax)
        return dev::json(400, QJsonObject{{"result", false}});
    const bool russian = query.queryItemValue("locale") == u"ru";
    if (operation == u"trending")
        return page(base, QString(), number, perPage, russian);
    // Decoded before trimming, so that "%20" counts as blank. An empty query must not reach page,
    // which would take it for trending.
    const QString words = query.queryItemValue("q", QUrl::FullyDecoded).trimmed();
    if (words.isEmpty())
        return dev::json(400, QJsonObject{{"result", false}});
    return page(base, words, number, perPage, russian);
}

} // namespace dev_gifs

} // namespace tarvolin
