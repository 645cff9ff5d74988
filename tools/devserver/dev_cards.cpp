// The dev server's partner document: the play invites of the account's conversations with their
// answers.
#include "dev_replies.h"
#include "dev_server.h"

namespace tarvolin {

FakeReply DevServer::answerInvite(const FakeRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!m_invites.answer(body.value(u"action").toString(), body.value(u"id").toString()))
        return dev::refusal(409, QStringLiteral("invite_state"));
    return dev::json(200, m_invites.document());
}

} // namespace tarvolin
