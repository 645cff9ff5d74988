/*
 * Fetches pages of GIFs over HTTP, keeps them in memory for a while and reports the ones that were
 * sent. search() and trending() both go through get(), which answers from the cache when it can
 * and otherwise requests a page and passes its items through Gif::fromJson(), where isGif()
 * decides which addresses are accepted. shared() starts share() in a task scope that the
 * destructor cancels. The service key is part of each request's path, which is why redirects are
 * not followed and failures are reworded.
 */
#include "state/store/gifs.h"

#include "api/errors.h"
#include "api/http_answer.h"
#include "api/ordered_json.h"
#include "api/path_segment.h"

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

namespace tarvolin {

namespace {

const QString kServiceAddress = QStringLiteral("https://api.klipy.com/api/v1/");

// The rendition of one size: "webp" before "gif", each only with an address that is a GIF's.
std::optional<JsonValue> renditionOf(const JsonValue &file, std::string_view size)
{
    const JsonValue sized = file[size];
    if (!sized.isObject())
        return std::nullopt;
    for (const std::string_view format : {"webp", "gif"}) {
        const JsonValue rendition = sized[format];
        if (rendition.isObject() && rendition["url"].isText() && isGif(rendition["url"].text()))
            return rendition;
    }
    return std::nullopt;
}

// TARVOLIN_GIFS when it is an http or https address on a loopback host.
std::optional<QUrl> loopbackStandIn()
{
    const QUrl address(qEnvironmentVariable("TARVOLIN_GIFS"), QUrl::StrictMode);
    const QHostAddress host(address.host());
    const bool web = address.scheme() == u"http" || address.scheme() == u"https";
    if (!address.isValid() || !web || host.isNull() || !host.isLoopback())
        return std::nullopt;
    return address;
}

// The service's key is in the path: failures name the operation only, never the address.
[[noreturn]] void rethrowWithoutAddress(const char *what)
{
    // The bare throw raises the exception being handled again to sort it by type, so this may only
    // be called from inside a catch block. Types not listed here leave unchanged.
    try {
        throw;
    } catch (const TimeoutError &) {
        throw TimeoutError(std::string("GIF service: no answer in time to ") + what);
    } catch (const TransportError &) {
        throw TransportError(std::string("GIF service: no whole answer to ") + what);
    } catch (const FormatError &) {
        throw FormatError({}, std::string("GIF service: answer to ") + what + " too large");
    }
}

} // namespace

bool isGif(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    const QUrl address(trimmed, QUrl::StrictMode);
    if (!address.isValid() || !address.userInfo().isEmpty())
        return false;
    // The dev server's stand-in serves its own pictures; read once, as the client starts.
    static const std::optional<QUrl> standIn = loopbackStandIn();
    if (standIn && address.scheme() == standIn->scheme() && address.host() == standIn->host()
        && address.port() == standIn->port())
        return true;
    if (address.scheme().toLower() != u"https")
        return false;
    const QString host = address.host().toLower();
    const QString domain = QString::fromLatin1(kGifDomain);
    // The dot makes the match end at a label: the domain with "static." in front passes, the
    // domain with just "not" in front does not.
    return host == domain || host.endsWith(u'.' + domain);
}

std::optional<Gif> Gif::fromJson(const JsonValue &item)
{
    const JsonValue type = item["type"];
    if (type.isText() && (type.text() == u"ad" || type.text() == u"clip"))
        return std::nullopt;
    const JsonValue file = item["file"];
    if (!file.isObject())
        return std::nullopt;
    // The preview prefers "sm", then "xs", then "md". The sent rendition prefers "md", then "hd",
    // and falls back to the preview, so an item with only "xs" uses that one for both.
    std::optional<JsonValue> preview = renditionOf(file, "sm");
    if (!preview)
        preview = renditionOf(file, "xs");
    if (!preview)
        preview = renditionOf(file, "md");
    if (!preview)
        return std::nullopt;
    std::optional<JsonValue> full = renditionOf(file, "md");
    if (!full)
        full = renditionOf(file, "hd");
    if (!full)
        full = preview;
    const double width = (*preview)["width"].realOr(0);
    const double height = (*preview)["height"].realOr(0);
    const QString title = item["title"].textOr(QString());
    // Missing measures read as 0 and drop the item, and the negated comparison drops NaN too. The
    // slug is required because shared() names the GIF by it.
    if (!(width > 0) || !(height > 0) || !item["slug"].isText())
        return std::nullopt;
    return Gif{.slug = item["slug"].text(),
               .title = title,
               .preview = (*preview)["url"].text(),
               .width = width,
               .height = height,
               .address = (*full)["url"].text()};
}

QUrl KlipySetup::serviceAddress()
{
    std::optional<QUrl> api = loopbackStandIn();
    if (!api)
        return QUrl(kServiceAddress);
    // Resolving a relative path replaces whatever follows the base's last slash: below /api/v1,
    // "k/gifs" would become /api/k/gifs, and with the slash added it becomes /api/v1/k/gifs.
    if (!api->path().endsWith(u'/'))
        api->setPath(api->path() + u'/');
    return *api;
}

Klipy::Klipy(QString key, QString locale, QString customer, bool strict, KlipySetup setup, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_locale(std::move(locale))
    , m_customer(std::move(customer))
    , m_strict(strict)
    , m_setup(std::move(setup))
{
    if (m_setup.api.isEmpty())
        m_setup.api = KlipySetup::serviceAddress();
    // A redirect could carry the key in the path to another host.
    m_web.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

Klipy::~Klipy()
{
    m_shares.cancelAll();
    // A page still on its way ends now with a failure, so the task waiting for it is not left
    // waiting for a reply that goes with the web client.
    for (QNetworkReply *reply : m_web.findChildren<QNetworkReply *>())
        reply->abort();
}

QString Klipy::newCustomer()
{
    // Four 32-bit words make the 16 bytes, and each byte becomes two digits. Their order in memory
    // does not matter, as they are random.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toHex());
}

QDateTime Klipy::now() const
{
    return m_setup.clock ? m_setup.clock() : QDateTime::currentDateTime();
}

QUrl Klipy::address(const QString &path) const
{
    // Each outside text is one percent-encoded segment; the base keeps its own path.
    return m_setup.api.resolved(QUrl(path, QUrl::StrictMode));
}

QCoro::Task<std::shared_ptr<const GifPage>> Klipy::search(QString query, int page)
{
    return get(QStringLiteral("search"), {{QStringLiteral("q"), query}}, page);
}

QCoro::Task<std::shared_ptr<const GifPage>> Klipy::trending(int page)
{
    return get(QStringLiteral("trending"), {}, page);
}

QCoro::Task<std::shared_ptr<const GifPage>> Klipy::get(QString kind, Parameters parameters, int page)
{
    parameters.append({QStringLiteral("page"), QString::number(page)});
    parameters.append({QStringLiteral("per_page"), QString::number(kPerPage)});
    parameters.append({QStringLiteral("customer_id"), m_customer});
    parameters.append({QStringLiteral("locale"), m_locale});
    parameters.append({QStringLiteral("content_filter"), m_strict ? QStringLiteral("high") : QStringLiteral("medium")});
    parameters.append({QStringLiteral("format_filter"), QStringLiteral("webp,gif")});

    // The key: the kind and the parameters as one JSON object, in their order.
    OrderedJsonObject keyed;
    QUrlQuery query;
    for (const auto &[name, value] : parameters) {
        // As JSON strings the values keep their bounds, so a search text that looks like further
        // parameters cannot yield the key of another request.
        keyed.insert(name, value);
        // Encoded beforehand because QUrlQuery would leave characters such as a plus sign as they
        // are: "c++" goes out as c%2B%2B.
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    const QString key = kind + u' ' + QString::fromUtf8(keyed.toJson());
    // A page 599 s old is served again, one 600 s old is requested anew. Expired entries stay in
    // the table until the same key is stored again or the whole cache is cleared.
    if (const auto kept = m_cache.constFind(key);
        kept != m_cache.cend() && kept->at.secsTo(now()) < kKeepSeconds)
        co_return kept->page;

    QUrl url = address(pathSegment(m_key) + QStringLiteral("/gifs/") + kind);
    url.setQuery(query);
    QPointer self(this);
    HttpAnswer answer;
    try {
        answer = co_await answerOf(m_web.get(QNetworkRequest(url)), m_setup.pageLimit, LimitScope::Whole);
    } catch (const Cancelled &) {
        // Cancellation passes through as it is, so that callers can tell it from a failure of the
        // service.
        throw;
    } catch (...) {
        rethrowWithoutAddress("a page request");
    }
    // The client may have been destroyed during the wait; the cache and the clock below are its
    // members.
    if (!self)
        throw Cancelled();
    if (answer.status != 200)
        throw GifsUnavailable();
    const JsonValue body = JsonValue::parse(answer.body);
    const JsonValue data = body.isObject() ? body["data"] : JsonValue();
    if (!data.isObject() || !data["data"].isList())
        throw GifsUnavailable();
    auto result = std::make_shared<GifPage>();
    // Skipped items make a page shorter than kPerPage even when more pages follow, so hasNext, not
    // the number of GIFs, tells whether to go on. A FormatError from an item ends the whole page,
    // and nothing is cached.
    for (const JsonValue &item : data["data"].items()) {
        if (!item.isObject())
            continue;
        if (std::optional<Gif> gif = Gif::fromJson(item))
            result->gifs.append(std::move(*gif));
    }
    result->hasNext = data["has_next"].isTrue();
    // Checked before inserting: with 40 entries a new key makes 41, and the next fetched page
    // empties the cache and is then its only entry. Pages already handed out live on through their
    // shared pointers.
    if (m_cache.size() > kMaxEntries)
        m_cache.clear();
    // The cache and the callers share this one object, so it is const from here on.
    std::shared_ptr<const GifPage> fetched = std::move(result);
    m_cache.insert(key, Kept{now(), fetched});
    co_return fetched;
}

void Klipy::shared(const Gif &gif, const QString &query)
{
    const QUrl url = address(pathSegment(m_key) + QStringLiteral("/gifs/share/") + pathSegment(gif.slug));
    const QByteArray body = OrderedJsonObject()
                                .insert(QStringLiteral("customer_id"), m_customer)
                                .insert(QStringLiteral("q"), query)
                                .toJson();
    // The lambda refers to locals of this function and so has to run before it returns. share()
    // takes its parameters by value, so its coroutine keeps its own copies while it waits.
    m_shares.start([&] { return share(url, body); }, QStringLiteral("GIF service: share"));
}

QCoro::Task<> Klipy::share(QUrl address, QByteArray body)
{
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    try {
        // The status of the answer is not looked at; only cancellation leaves this function as an
        // exception.
        co_await answerOf(m_web.post(request, body), m_setup.shareLimit, LimitScope::Whole);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // Success and failure alike are ignored; nothing names the address.
    }
}

} // namespace tarvolin
