// The client of the backend's REST interface: every server call of the app goes through its one
// request path. Also uploads to pre-signed addresses, picks the server and names the gateway.
#pragma once

#include "api/http_answer.h"
#include "api/json_body.h"
#include "api/json_value.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace tarvolin {

class Api : public QObject
{
    Q_OBJECT
public:
    // Query parameters and extra headers, in the order given.
    using Query = QList<std::pair<QString, QString>>;
    using Headers = QList<std::pair<QString, QString>>;

    // How long Api waits; tests shorten them.
    struct Limits
    {
        std::chrono::milliseconds head = std::chrono::seconds(15);     // status line and headers
        std::chrono::milliseconds upload = std::chrono::seconds(300);  // a whole upload
        std::chrono::milliseconds route = std::chrono::seconds(4);     // each request of the choice
        qint64 answerBytes = kMaxAnswerBytes;                          // the largest answer body
    };

    struct RequestOptions
    {
        std::optional<JsonBody> body;
        Headers headers;
        Query query;
    };

    // `direct` is the default server, when there is one apart from the site.
    Api(QUrl site, std::optional<QUrl> direct, QObject *parent = nullptr);
    // Ends the requests still waiting, so their callers resume with a failure instead of never.
    ~Api() override;

    const QUrl &site() const { return m_site; }
    const std::optional<QUrl> &direct() const { return m_direct; }
    // Where requests go: the site until route() has chosen.
    const QUrl &base() const { return m_base; }
    // The one manager of all its requests, a child made with the first: the network stack costs
    // the start nothing.
    QNetworkAccessManager &client();

    const std::optional<QString> &token() const { return m_token; }
    void setToken(std::optional<QString> token) { m_token = std::move(token); }

    void setLimits(Limits limits) { m_limits = limits; }

    // `path` begins with "/" and is relative to the API root; put outside text in it through
    // pathSegment(). Results are none (absent) for an empty body. A request belongs to the task
    // that makes it (see TaskScope): cancelling the task aborts it and throws Cancelled.
    QCoro::Task<JsonValue> get(QString path, Query query = {});
    QCoro::Task<JsonValue> post(QString path, std::optional<JsonBody> body = std::nullopt);
    QCoro::Task<JsonValue> put(QString path, std::optional<JsonBody> body = std::nullopt);
    QCoro::Task<JsonValue> patch(QString path, JsonBody body);
    QCoro::Task<JsonValue> deleteResource(QString path);
    QCoro::Task<JsonValue> request(QByteArray method, QString path, RequestOptions options = {});

    // PUTs `bytes` to a pre-signed address with no headers of ours.
    QCoro::Task<> upload(QUrl address, QByteArray bytes);

    // Picks the server, stores it as base() and returns it; never fails.
    QCoro::Task<QUrl> route();

    // The WebSocket address of the gateway on base().
    QUrl gateway() const;
    // The address of one request on base().
    QUrl url(const QString &path, const Query &query = {}) const;

private:
    QCoro::Task<JsonValue> send(QByteArray method, QString path, RequestOptions options);

    QUrl m_site;
    std::optional<QUrl> m_direct;
    QUrl m_base;
    QNetworkAccessManager *m_client = nullptr;
    std::optional<QString> m_token;
    Limits m_limits;
};

} // namespace tarvolin
