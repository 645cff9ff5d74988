/*
 * Keeps one play invite per conversation in a hash and refreshes it from the partner document. The
 * first lookup starts a read, gateway events repeat it, and an answer posts an action and applies
 * the document that comes back. Reads and answers draw numbers from one shared counter, and a
 * document is applied only while its number is the newest. Since the object can be destroyed or
 * disposed during a wait, both paths check for that before touching members again.
 */
#include "state/play_invites.h"

#include "api/api.h"
#include "api/gateway.h"
#include "api/json_body.h"
#include "api/models/partner_snapshot.h"
#include "api/routes.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

namespace tarvolin {

PlayInvites::PlayInvites(Api &api, Gateway &gateway, QString userId, QObject *parent)
    : QObject(parent), m_api(api), m_user(std::move(userId))
{
    connect(&gateway, &Gateway::event, this, &PlayInvites::onEvent);
}

qint64 PlayInvites::zoneMinutes()
{
    // offsetFromUtc() counts seconds at this moment, daylight saving included: 19800 becomes 330,
    // and -12600 becomes -210.
    return QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString PlayInvites::actionFor(InviteState wanted)
{
    switch (wanted) {
    case InviteState::Accepted:
        return QStringLiteral("accept");
    case InviteState::Declined:
        return QStringLiteral("decline");
    case InviteState::Cancelled:
        return QStringLiteral("cancel");
    default:
        return QStringLiteral("finish");
    }
}

std::optional<PlayInvite> PlayInvites::inviteIn(const QString &channelId)
{
    // sync() sets m_started before its task runs, so further lookups don't start more reads. This
    // call still answers from the hash as it stands.
    if (!m_started)
        sync();
    const auto found = m_invites.constFind(channelId);
    return found == m_invites.cend() ? std::nullopt : std::optional(*found);
}

QStringList PlayInvites::gameIds() const
{
    QStringList ids;
    for (const PlayInvite &invite : m_invites)
        ids.append(invite.gameId);
    return ids;
}

void PlayInvites::sync()
{
    if (m_disposed)
        return;
    m_started = true;
    m_tasks.start([this] { return read(); }, QStringLiteral("invites: read"));
}

QCoro::Task<> PlayInvites::read()
{
    // Taking a number makes whatever is still in flight stale: once a second read holds 5, the
    // document of the read holding 4 is dropped.
    const quint64 seq = ++m_seq;
    QPointer self(this);
    Api::Query query{{QStringLiteral("zone"), QString::number(zoneMinutes())}};
    const JsonValue document = co_await m_api.get(routes::partners(), std::move(query));
    // An answer that a newer read or an answer overtook is dropped.
    if (!self || m_disposed || seq != m_seq)
        co_return;
    apply(document);
}

void PlayInvites::apply(const JsonValue &document)
{
    // Read everything first: a broken document changes nothing.
    QHash<QString, PlayInvite> invites;
    // Keyed by conversation, so of two invites for the same one the later in the document stays.
    for (const PlayInvite &invite : PartnerSnapshot(document, m_user).invites())
        invites.insert(invite.channelId, invite);
    m_invites = std::move(invites);
    Q_EMIT changed();
}

PlayInvite *PlayInvites::find(const QString &inviteId)
{
    for (PlayInvite &invite : m_invites) {
        if (invite.id == inviteId)
            return &invite;
    }
    return nullptr;
}

QCoro::Task<bool> PlayInvites::set(QString inviteId, InviteState wanted)
{
    // The pointer leads into the hash and is good only until apply() replaces it, so it must not
    // be used after the co_await below.
    PlayInvite *invite = find(inviteId);
    if (m_disposed || m_running || !invite)
        co_return false;
    m_running = true;
    invite->busy = true;
    invite->failed = false;
    // A read sent before this answer would bring back the state from before it; the new number
    // makes read() drop it.
    const quint64 seq = ++m_seq;
    Q_EMIT changed();
    OrderedJsonObject body;
    body.insert(QStringLiteral("action"), actionFor(wanted));
    body.insert(QStringLiteral("id"), inviteId);
    const JsonBody request(body);
    QPointer self(this);
    std::optional<JsonValue> document;
    try {
        Api::RequestOptions options{.body = request, .headers = {},
                                    .query = {{QStringLiteral("zone"), QString::number(zoneMinutes())}}};
        document = co_await m_api.request("POST", routes::partners(), std::move(options));
    } catch (...) {
        // The answer did not get through: the invite stays as it was, marked, and the same
        // buttons press again.
    }
    if (!self || m_disposed)
        co_return false;
    m_running = false;
    // The answer got through, but a newer read stands over its document.
    if (document && seq != m_seq)
        co_return true;
    if (document) {
        try {
            apply(*document);
            co_return true;
        } catch (...) {
        }
    }
    // Looked up again because a read may have replaced the hash during the wait; an invite gone by
    // then has nothing to mark.
    if (PlayInvite *held = find(inviteId)) {
        held->busy = false;
        held->failed = true;
    }
    Q_EMIT changed();
    co_return false;
}

void PlayInvites::onEvent(const GatewayEvent &event)
{
    static const QStringList kAsks{QStringLiteral("INVITE_CHANGED"), QStringLiteral("RELATIONSHIP_UPDATE"),
                                   QStringLiteral("PARTNER_REVOKED")};
    // Events before the first lookup are ignored, as that lookup reads the document anyway.
    if (m_started && kAsks.contains(event.t))
        sync();
}

void PlayInvites::dispose()
{
    // set() runs in its caller's task, not in m_tasks, so cancelling alone would not reach it; the
    // flag makes it drop its answer.
    m_disposed = true;
    m_tasks.cancelAll();
}

} // namespace tarvolin
