// The dev server's partner service and the ratings of played games; every change told as the
// service tells it.
#include "dev_replies.h"
#include "dev_server.h"

#include "api/routes.h"

namespace tarvolin {

// Sends each event the service named, with an empty payload, before the reply is built. The event
// says only that something changed, so the new state has to be read through the GET routes.
FakeReply DevServer::toldPartners(DevPartners::Answer answer)
{
    for (const QString &event : answer.events)
        broadcast(event, QJsonObject{});
    return dev::json(answer.status, answer.body);
}

// The handlers capture this and read the service on every request, so the rows must not outlive
// the server.
QList<DevRoute> DevServer::partnerRoutes()
{
    const QString &p = DevRoutes::kPart;
    using Request = const FakeRequest &;
    using Path = const QStringList &;
    using Reply = std::optional<FakeReply>;
    constexpr auto kSignedIn = DevRoute::Access::SignedIn;
    // Handlers call this when a request comes in. Reading the clock once while building the table
    // would freeze the time the service is given.
    const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    QList<DevRoute> rows{
        {"GET", routes::partners(), kSignedIn, [this, now](Request, Path) -> Reply {
             return dev::json(200, m_partners.document(now()));
         }},
        {"POST", routes::partners(), kSignedIn, [this, now](Request r, Path) -> Reply {
             return toldPartners(m_partners.act(r.json(), now()));
         }},
        {"GET", routes::partnersPreview(), kSignedIn, [this](Request, Path) -> Reply {
             return dev::json(200, m_partners.preview());
         }},
        {"GET", routes::partnersPlayer(), kSignedIn, [this](Request r, Path) -> Reply {
             // The service answers with an empty optional for an id it has no player for, and that
             // becomes the 404.
             const auto player = m_partners.player(r.queryItems().queryItemValue(QStringLiteral("id")));
             return player ? dev::json(200, *player) : dev::refusal(404, QStringLiteral("no_such_player"));
         }},
        {"GET", routes::partnersGames(), kSignedIn, [this](Request r, Path) -> Reply {
             return dev::json(200, m_partners.games(r.queryItems().queryItemValue(QStringLiteral("id"))));
         }},
        {"GET", routes::matchComments(), kSignedIn, [this](Request r, Path) -> Reply {
             const QUrlQuery query = r.queryItems();
             return dev::json(200, m_partners.comments(query.queryItemValue(QStringLiteral("subject")),
                                                       query.queryItemValue(QStringLiteral("game_id")),
                                                       query.queryItemValue(QStringLiteral("cursor"))));
         }},
        {"POST", routes::matchComment(p) + QStringLiteral("/reports"), kSignedIn, [this](Request, Path path) -> Reply {
             // Reporting a comment and deleting it share one call: true stands for the report,
             // false for the deletion below.
             return toldPartners(m_partners.review(path[0], true));
         }},
        {"DELETE", routes::matchComment(p), kSignedIn, [this](Request, Path path) -> Reply {
             return toldPartners(m_partners.review(path[0], false));
         }},
        {"GET", routes::matchInteractions(), kSignedIn, [this](Request, Path) -> Reply {
             return dev::json(200, m_partners.interactions());
         }},
    };
    // Yields PUT routes for impression and feedback and a POST route for comments, all ending in
    // rate(), which tells them apart by name.
    for (const char *part : {"impression", "feedback", "comments"}) {
        const QString name = QString::fromLatin1(part);
        const QByteArray method = name == u"comments" ? "POST" : "PUT";
        // The name is captured by value because the loop's string is gone by the time a request
        // arrives.
        rows.append({method, routes::matchInteraction(p + u'/' + name), kSignedIn,
                     [this, name](Request r, Path path) -> Reply {
                         return toldPartners(m_partners.rate(path[0], name, r.json()));
                     }});
    }
    return rows;
}

QStringList DevServer::livelyPartners()
{
    // One lively step in this many brings partner news.
    constexpr qint64 kPartnersEvery = 4;
    // Steps 1, 5 and 9 pass; 2, 3 and 4 return an empty list and leave the service as it was.
    if (m_livelySteps % kPartnersEvery != 1)
        return {};
    // Unlike toldPartners(), nothing is broadcast here: the event names go back to the caller.
    const QStringList events = m_partners.stepLively(QDateTime::currentMSecsSinceEpoch());
    return events;
}

} // namespace tarvolin
