// The dev server's game catalog and partner document: the cards of the demo's games and the
// play invites of the account's conversations with their answers.
#include "dev_server.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace {

FakeReply jsonReply(int status, const QJsonObject &body)
{
    return FakeReply::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

}  // namespace

std::optional<FakeReply> DevServer::cardsAndInvites(const FakeRequest &request)
{
    const QByteArray &method = request.method;
    if (method == "GET" && request.path == "/api/v1/game-cards") {
        const QString ids = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"ids"_qs, QUrl::FullyDecoded);
        return jsonReply(200, demo::gameCards(ids.split(u',', Qt::SkipEmptyParts), baseUrl()));
    }
    if (request.path != "/api/v1/partners")
        return std::nullopt;
    if (method == "GET")
        return jsonReply(200, m_invites.document());
    if (method != "POST")
        return std::nullopt;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!m_invites.answer(body.value(u"action").toString(), body.value(u"id").toString()))
        return jsonReply(409, QJsonObject{{"error", "invite_state"}});
    return jsonReply(200, m_invites.document());
}
