// The dev server's game catalog and partner document: the cards of the demo's games and the
// play invites of the account's conversations with their answers.
#include "dev_replies.h"
#include "dev_server.h"

#include <QUrlQuery>

namespace tarvolin {

FakeReply DevServer::gameCards(const FakeRequest &request) const
{
    const QString ids = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(u"ids"_qs, QUrl::FullyDecoded);
    return dev::json(200, demo::gameCards(ids.split(u',', Qt::SkipEmptyParts), baseUrl()));
}

FakeReply DevServer::answerInvite(const FakeRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!m_invites.answer(body.value(u"action").toString(), body.value(u"id").toString()))
        return dev::refusal(409, QStringLiteral("invite_state"));
    return dev::json(200, m_invites.document());
}

} // namespace tarvolin
