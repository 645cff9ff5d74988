/*
 * Asks the site's /route first and turns to the direct server's /healthz only when that request
 * throws; the outcome is `site` or `*direct`.
 */
#include "api/route.h"

#include "api/http_answer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tarvolin {

namespace {

QUrl withPath(QUrl address, const QString &path)
{
    // Scheme, host and port stay; whatever path the address had is replaced.
    address.setPath(path);
    address.setQuery(QString());
    address.setFragment(QString());
    return address;
}

} // namespace

QCoro::Task<QUrl> pickServer(QUrl site, std::optional<QUrl> direct, QNetworkAccessManager &client,
                             std::chrono::milliseconds limit)
{
    // With nothing to choose, no request is sent; past this line `*direct` is valid.
    if (!direct || *direct == site)
        co_return site;
    try {
        const HttpAnswer answer = co_await answerOf(
            client.get(QNetworkRequest(withPath(site, QStringLiteral("/route")))), limit,
            LimitScope::Whole);
        // An answer other than 200 with the text "direct" settles on `site`; /healthz is not asked
        // then.
        co_return answer.status == 200 && answer.body.trimmed() == "direct" ? *direct : site;
    } catch (...) {
        // The site cannot be reached: ask the default server whether it is up.
    }
    try {
        const HttpAnswer answer = co_await answerOf(
            client.get(QNetworkRequest(withPath(*direct, QStringLiteral("/healthz")))), limit,
            LimitScope::Whole);
        co_return answer.status == 200 ? *direct : site;
    } catch (...) {
        co_return site;
    }
}

} // namespace tarvolin
