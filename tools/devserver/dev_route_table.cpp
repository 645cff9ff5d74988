// The dev server's table of calls: sign-in, the places and their messages, and (from the account
// settings) the account's own calls.
#include "demo_forms.h"
#include "dev_replies.h"
#include "dev_server.h"
#include "state/store/conversations.h"

#include "api/routes.h"

namespace tarvolin {

namespace {

constexpr auto kAnyone = DevRoute::Access::Anyone;
constexpr auto kSignedIn = DevRoute::Access::SignedIn;

// Wraps a payload in a 200 reply. dev::json keeps an array as an array and turns a value that is
// neither array nor object into an empty object.
FakeReply jsonOf(const QJsonValue &body)
{
    return dev::json(200, body);
}

} // namespace

// Runs from the constructor's initialiser list to fill m_routes, so the rows below only capture
// `this` and do their work when a request arrives. DevRoutes::find takes the first row whose
// method and path fit, so a route with a fixed segment must stand before one whose filled-in part
// could match that segment.
QList<DevRoute> DevServer::routeTable()
{
    const QString &p = DevRoutes::kPart;
    using Parts = const QStringList &;
    using Request = const FakeRequest &;
    using Reply = std::optional<FakeReply>;
    QList<DevRoute> rows{
        {"POST", routes::signInCode(), kAnyone, [this](Request r, Parts) -> Reply { return mailCode(r); }},
        {"POST", routes::signInVerify(), kAnyone, [this](Request r, Parts) -> Reply { return verify(r); }},
        {"POST", routes::signUp(), kAnyone, [this](Request r, Parts) -> Reply { return signUp(r); }},
        {"POST", routes::signInDiscord(), kAnyone, [this](Request, Parts) -> Reply { return startDiscord(); }},
        {"GET", routes::discordState(p), kAnyone, [this](Request, Parts parts) -> Reply {
             // The state of a link attempt from the settings, else of a sign-in.
             if (Reply link = pollLink(parts[0]))
                 return link;
             // pollDiscord refuses a state it does not know with discord_expired, so pollLink has
             // to be asked first, or a link attempt would be reported as ended.
             return pollDiscord(parts[0]);
         }},
        {"GET", routes::username(p), kAnyone, [this](Request, Parts parts) -> Reply { return usernameCheck(parts[0]); }},
        {"POST", routes::signOut(), kSignedIn, [this](Request r, Parts) -> Reply {
             // The SignedIn check has already found a header that starts with "Bearer ", so the
             // dereference holds and mid(7) leaves the bare token. Other tokens of the same
             // account stay valid.
             m_tokens.remove(QString::fromLatin1(r.header("Authorization")->mid(7)));
             return FakeReply::raw(204);
         }},
        {"GET", routes::search(), kSignedIn, [this](Request r, Parts) -> Reply { return search(r); }},
        {"GET", routes::gameCards(), kSignedIn, [this](Request r, Parts) -> Reply { return gameCards(r); }},
        {"GET", routes::privateChannels(), kSignedIn, [this](Request, Parts) -> Reply { return jsonOf(m_account.conversations()); }},
        {"GET", routes::guild(p), kSignedIn, [this](Request, Parts parts) -> Reply {
             const auto view = m_account.guildView(parts[0]);
             return view ? Reply(jsonOf(*view)) : std::nullopt;
         }},
        {"GET", routes::guildMembers(p), kSignedIn, [this](Request, Parts parts) -> Reply {
             const auto members = m_account.members(parts[0]);
             return members ? Reply(jsonOf(*members)) : std::nullopt;
         }},
        {"GET", routes::messages(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             // history dereferences what m_account.messages returns, so takesMessages must vouch
             // for the channel before it is called.
             return m_account.takesMessages(parts[0]) ? Reply(history(parts[0], r)) : std::nullopt;
         }},
        {"POST", routes::messages(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             return m_account.takesMessages(parts[0]) ? Reply(postMessage(parts[0], r)) : std::nullopt;
         }},
        {"PATCH", routes::message(p, p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             return editMessage(parts[0], parts[1], r);
         }},
        {"POST", routes::voiceJoin(p), kSignedIn, [this](Request, Parts parts) -> Reply { return voiceTicket(parts[0]); }},
        {"POST", routes::readMark(p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             return m_account.takesMessages(parts[0]) ? Reply(markRead(parts[0], r)) : std::nullopt;
         }},
        {"GET", routes::pins(p), kSignedIn, [this](Request, Parts parts) -> Reply {
             // The large limit takes the place of paging: demo::pinned can pick only from what it
             // is given, so a pin older than a short page would be missed.
             const auto all = m_account.messages(parts[0], HistoryQuery{.limit = 1'000'000});
             return all ? Reply(jsonOf(demo::located(demo::pinned(*all), baseUrl()))) : std::nullopt;
         }},
        {"PUT", routes::pin(p, p), kSignedIn, [this](Request, Parts parts) -> Reply { return pin(parts[0], parts[1], true); }},
        {"DELETE", routes::pin(p, p), kSignedIn, [this](Request, Parts parts) -> Reply { return pin(parts[0], parts[1], false); }},
        {"GET", routes::reactions(p, p, p), kSignedIn, [this](Request, Parts parts) -> Reply {
             return reactionPeople(parts[0], parts[1], parts[2]);
         }},
        {"PUT", routes::reactions(p, p, p), kSignedIn, [this](Request, Parts parts) -> Reply {
             return react(parts[0], parts[1], parts[2], true);
         }},
        {"DELETE", routes::reactions(p, p, p), kSignedIn, [this](Request, Parts parts) -> Reply {
             return react(parts[0], parts[1], parts[2], false);
         }},
        {"DELETE", routes::reaction(p, p, p, p), kSignedIn, [this](Request r, Parts parts) -> Reply {
             // Only the account's own reaction: taking others' away needs rights it lacks.
             if (parts[3] != meOf(r)->value(u"id").toString())
                 return dev::refusal(403, QStringLiteral("missing_access"));
             // parts[3] has matched the caller's own id by now, so this ends in the same removal
             // as the three-part DELETE above.
             return react(parts[0], parts[1], parts[2], false);
         }},
    };
    // These groups come after the rows above, which therefore win when two rows fit the same
    // method and path.
    rows.append(accountRoutes());
    rows.append(socialRoutes());
    rows.append(adminRoutes());
    rows.append(expressionRoutes());
    rows.append(soundboardRoutes());
    rows.append(gameRoutes());
    rows.append(teamRoutes());
    rows.append(partnerRoutes());
    rows.append(linkRoutes());
    return rows;
}

} // namespace tarvolin
