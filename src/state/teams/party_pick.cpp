/*
 * Keeps a local copy of one room's pick in step with the server. open() fetches the pick and
 * starts the timer, whose ticks run poll(), while choose() sends the user's answer and takes the
 * pick that comes back. All three bump m_generation, which lets open() and poll() recognise an
 * answer that has been overtaken, and m_busy holds polls off while a choice is under way. After
 * dispose() no change is signalled.
 */
#include "state/teams/party_pick.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/errors.h"
#include "api/json_value.h"
#include "api/team_routes.h"

#include <QPointer>

namespace tarvolin {

qsizetype PartyMatch::agreed() const
{
    return std::count_if(people.begin(), people.end(),
                         [](const PartyPerson &person) { return person.choice == u"yes"; });
}

QString PartyMatch::choiceOf(const QString &accountId) const
{
    for (const PartyPerson &person : people) {
        if (person.accountId == accountId)
            return person.choice;
    }
    // Someone the pick does not list counts as not asked yet, the same value fromJson() gives a
    // person without a choice.
    return QStringLiteral("pending");
}

PartyMatch PartyMatch::fromJson(const JsonValue &v)
{
    if (!v.isObject())
        v.fail("expected an object");
    (void)v["partial"].flagOr(false);
    PartyMatch match{.id = v["id"].text(), .covered = v["covered"].truncated()};
    for (const JsonValue &game : v["games"].items()) {
        match.games.append(PartyGame{
            .gameId = game["game_id"].text(),
            .owners = game["owners"].truncated(),
            .compatibility = game["compatibility"].textOr(QStringLiteral("unknown")),
        });
    }
    for (const JsonValue &person : v["people"].items()) {
        match.people.append(PartyPerson{
            .accountId = person["account_id"].text(),
            .choice = person["choice"].textOr(QStringLiteral("pending")),
            .counted = person["counted"].flagOr(false),
        });
    }
    return match;
}

PartyPick::PartyPick(Api &api, QString channelId, QObject *parent)
    : QObject(parent), m_api(api), m_channelId(std::move(channelId))
{
    m_timer.setInterval(kPoll);
    // The poll runs as a task of m_tasks, so that dispose() can cancel one that is still waiting
    // for its answer.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_tasks.start([this] { return poll(); }, QStringLiteral("game pick: poll"));
    });
}

PartyPick::~PartyPick()
{
    dispose();
}

void PartyPick::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void PartyPick::dispose()
{
    // Set before the cancelling, so that notify() is already silent if a task ends during it.
    // Calling this twice does no harm: the panel may dispose first and the destructor again.
    m_disposed = true;
    m_timer.stop();
    m_tasks.cancelAll();
}

QCoro::Task<> PartyPick::open()
{
    if (m_disposed)
        co_return;
    const int g = ++m_generation;
    m_error = nullptr;
    notify();
    // The object can be deleted while the request is under way; `self` must be tested before any
    // member is read after the co_await.
    QPointer self(this);
    std::exception_ptr failure;
    try {
        PartyMatch match = PartyMatch::fromJson(co_await m_api.post(routes::roomGameMatches(m_channelId)));
        if (!self || m_disposed || g != m_generation)
            co_return;
        m_match = std::move(match);
        // Polling begins with the first pick that arrives, so a failed first open() starts no
        // timer. A timer already running keeps its rhythm.
        if (!m_timer.isActive())
            m_timer.start();
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    if (failure)
        m_error = failure;
    notify();
}

QCoro::Task<> PartyPick::poll()
{
    if (!m_match || m_busy || m_disposed)
        co_return;
    // A later open() or choose() raises the number again, and this poll then drops its older
    // answer instead of overwriting the newer pick.
    const int g = ++m_generation;
    QPointer self(this);
    std::optional<ApiError> refusal;
    try {
        PartyMatch match = PartyMatch::fromJson(co_await m_api.get(routes::gameMatch(m_match->id)));
        if (!self || m_disposed || g != m_generation)
            co_return;
        m_match = std::move(match);
        m_error = nullptr;
        notify();
        co_return;
    } catch (const Cancelled &) {
        throw;
    } catch (const ApiError &error) {
        refusal = error;
    } catch (const std::exception &) {
        co_return;   // the next tick tries again
    }
    if (!self || m_disposed || g != m_generation)
        co_return;
    // The pick no longer exists, so there is nothing left to poll. Other refusals keep the match
    // and the timer, and the next poll that succeeds clears the error.
    if (refusal->error() == u"game_match_not_found") {
        m_timer.stop();
        m_match.reset();
    }
    m_error = std::make_exception_ptr(*refusal);
    notify();
}

QCoro::Task<> PartyPick::choose(bool participating)
{
    if (!m_match || m_busy || m_disposed)
        co_return;
    // Makes a poll already under way drop its answer, which may predate this choice.
    ++m_generation;
    m_error = nullptr;
    // Set before the request goes out: it turns away a second choose() and the timer's polls until
    // the answer is in.
    m_busy = true;
    notify();
    QPointer self(this);
    std::exception_ptr failure;
    std::optional<PartyMatch> answer;
    try {
        const QString path = routes::matchParticipation(m_match->id);
        const QJsonObject body{{QStringLiteral("participating"), participating}};
        answer = PartyMatch::fromJson(co_await m_api.put(path, body));
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // After a failure the previous match stays on show, with m_error telling what went wrong;
    // after a success `failure` is null and clears the error.
    if (answer)
        m_match = std::move(answer);
    m_error = failure;
    m_busy = false;
    notify();
}

} // namespace tarvolin
