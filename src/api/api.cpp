#include "api/api.h"

#include "api/api_error.h"
#include "api/errors.h"
#include "api/http_answer.h"
#include "api/route.h"
#include "api/task_token.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <cstring>

namespace tarvolin {

namespace {

// A request body that can be read only once. When a connection closes before its answer, Qt's
// HTTP layer rewinds the body and sends the request again on a fresh connection; this body will
// not rewind, so the reply fails instead of repeating a write that the server may have stored.
class OnceBody : public QIODevice
{
public:
    OnceBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_bytes.size() - pos());
        std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

// The methods that HTTP lets a client repeat on its own.
bool isIdempotent(const QByteArray &method)
{
    return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE"
           || method == "OPTIONS";
}

// Each key and value is fully percent-encoded, so "&", "=", "+" and "#" in them stay text.
QString queryText(const Api::Query &query)
{
    QByteArray text;
    for (const auto &[key, value] : query) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return QString::fromLatin1(text);
}

JsonValue decode(const QByteArray &body)
{
    return body.isEmpty() ? JsonValue() : JsonValue::parse(body);
}

} // namespace

Api::Api(QUrl site, std::optional<QUrl> direct, QObject *parent)
    : QObject(parent), m_site(std::move(site)), m_direct(std::move(direct)), m_base(m_site)
{
}

Api::~Api()
{
    // A reply that is never finished keeps its coroutine frames alive for good.
    if (m_client) {
        for (QNetworkReply *reply : m_client->findChildren<QNetworkReply *>())
            reply->abort();
    }
}

QNetworkAccessManager &Api::client()
{
    if (!m_client)
        m_client = new QNetworkAccessManager(this);
    return *m_client;
}

QCoro::Task<JsonValue> Api::get(QString path, Query query)
{
    return send("GET", std::move(path), {.query = std::move(query)});
}

QCoro::Task<JsonValue> Api::post(QString path, std::optional<JsonBody> body)
{
    return send("POST", std::move(path), {.body = std::move(body)});
}

QCoro::Task<JsonValue> Api::put(QString path, std::optional<JsonBody> body)
{
    return send("PUT", std::move(path), {.body = std::move(body)});
}

QCoro::Task<JsonValue> Api::patch(QString path, JsonBody body)
{
    return send("PATCH", std::move(path), {.body = std::move(body)});
}

QCoro::Task<JsonValue> Api::deleteResource(QString path)
{
    return send("DELETE", std::move(path), {});
}

QCoro::Task<JsonValue> Api::request(QByteArray method, QString path, RequestOptions options)
{
    return send(std::move(method), std::move(path), std::move(options));
}

QCoro::Task<JsonValue> Api::send(QByteArray method, QString path, RequestOptions options)
{
    TaskToken::throwIfCancelled();
    if (path.isEmpty())
        throw ValidationError("bad_id");   // a route turned down an id (see withIds)
    QNetworkRequest request(url(path, options.query));
    // The bearer header must never follow a redirect to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : options.headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    if (m_token)
        request.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    QNetworkReply *reply = nullptr;
    if (options.body)
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    const QByteArray bytes = options.body ? options.body->text() : QByteArray();
    if (!isIdempotent(method)) {
        // Even a write without a body goes with one, or nothing would stop the resend.
        auto *body = new OnceBody(bytes, &client());
        reply = client().sendCustomRequest(request, method, body);
        body->setParent(reply);   // read until the reply ends
    } else if (options.body) {
        reply = client().sendCustomRequest(request, method, bytes);
    } else {
        reply = client().sendCustomRequest(request, method, static_cast<QIODevice *>(nullptr));
    }
    const HttpAnswer answer = co_await answerOf(reply, m_limits.head, LimitScope::Head,
                                                m_limits.answerBytes);
    JsonValue value = decode(answer.body);
    if (answer.status >= 400) {
        const JsonValue code = value["error"];
        throw ApiError(answer.status, code.isText() ? code.text() : QStringLiteral("internal"),
                       std::move(value));
    }
    co_return value;
}

QCoro::Task<> Api::upload(QUrl address, QByteArray bytes)
{
    TaskToken::throwIfCancelled();
    const HttpAnswer answer = co_await answerOf(client().put(QNetworkRequest(address), bytes),
                                                m_limits.upload, LimitScope::Whole,
                                                m_limits.answerBytes);
    if (answer.status >= 300)
        throw ApiError(answer.status, wireName(ErrorCode::UploadFailed));
}

QCoro::Task<QUrl> Api::route()
{
    QPointer self(this);
    const QUrl chosen = co_await pickServer(m_site, m_direct, client(), m_limits.route);
    if (self)
        m_base = chosen;
    co_return chosen;
}

QUrl Api::gateway() const
{
    QUrl address = m_base;
    address.setScheme(m_base.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
    address.setPath(QStringLiteral("/gateway"));
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

QUrl Api::url(const QString &path, const Query &query) const
{
    QUrl address = m_base;
    // Tolerant mode keeps the percent-encoding of segments made by pathSegment().
    address.setPath(QStringLiteral("/api/v1") + path, QUrl::TolerantMode);
    address.setQuery(query.isEmpty() ? QString() : queryText(query), QUrl::TolerantMode);
    address.setFragment(QString());
    return address;
}

} // namespace tarvolin
