// PlayInvites: the play invites of the account's conversations, as the partner document lists
// them, one per conversation, and their answers. A read is GET /partners; an answer is POST
// /partners with its action and the invite's id, and the whole new document that comes back
// replaces the invites. Only the newest read applies; one answer runs at a time, and an invite
// shows `busy` while its answer is on the way and `failed` when the answer did not get through.
// The store reads again on the gateway's invite and relationship events.
#pragma once

#include "api/models/partner_records.h"
#include "api/task_scope.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class Api;
class Gateway;
struct GatewayEvent;

class PlayInvites : public QObject
{
    Q_OBJECT

public:
    PlayInvites(Api &api, Gateway &gateway, QString userId, QObject *parent = nullptr);

    // The invite of the conversation; the first ask starts the first read.
    std::optional<PlayInvite> inviteIn(const QString &channelId);
    // The games of every invite held.
    QStringList gameIds() const;
    // Reads the document again; a newer read wins over an older one.
    void sync();
    // Answers the invite: accepted, declined, cancelled or, for any other state, finished.
    // False when another answer is on its way, the invite is unknown or the answer failed.
    [[nodiscard]] QCoro::Task<bool> set(QString inviteId, InviteState wanted);
    // Stops reading and notifying.
    void dispose();

    // The zone the server is told: the local offset from UTC in whole minutes.
    static qint64 zoneMinutes();
    // The action a wanted state is sent as.
    static QString actionFor(InviteState wanted);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> read();
    void apply(const JsonValue &document);
    void onEvent(const GatewayEvent &event);
    PlayInvite *find(const QString &inviteId);

    Api &m_api;
    QString m_user;
    QHash<QString, PlayInvite> m_invites;   // by conversation
    quint64 m_seq = 0;
    bool m_started = false;
    bool m_running = false;
    bool m_disposed = false;
    TaskScope m_tasks;
};

} // namespace tarvolin
