// A media server for loopback use only (tests, the dev server and the microphone check's
// loop-back, never reachable from another machine): the signal
// path of the media protocol on 127.0.0.1, its tickets checked, a refused one answered with 401,
// the participants of each room told of one another's joins, tracks and leaves, and each
// published track's RTP forwarded to everyone else in the room (no mixing).
//
// What of the protocol is served, and only that:
// - GET /rtc/validate and the WebSocket upgrade at /rtc, the token as a bearer header or as
//   "access_token" in the query: HS256 with this server's key and secret, room and identity
//   from its grant; anything else is 401.
// - The older two-connection path only (a publisher and a subscriber peer per participant), the
//   one the client asks its media library for.
// - Signal requests: offer, answer and trickle for either peer, add track (audio as Opus, video
//   as VP8; one track of each source), mute, subscription updates (an unsubscribed track is
//   held back and its section stopped; subscribed again, it comes in a new section), track
//   settings as far as a video enabled asks its publisher for a key frame, leave, and both
//   forms of ping. A track that a participant's offer no longer sends is unpublished. Anything
//   else is read and ignored.
// - Bounds: one track of each source per participant and 16 sections per offer, refused past
//   them with a request response of LIMIT_EXCEEDED; signal messages of 256 KiB at most, a larger
//   one ends the connection (1009).
// - Signal answers: join (room, own participant, the others, ping interval and time-out), the
//   answer and offer of the peers, trickle, track published, participant updates on join,
//   publish, mute and leave, speakers changed from the levels of the forwarded audio, leave,
//   pong.
// - ICE with host candidates on loopback only; no TURN, no relay.
// Not served, since the client's join, publish, hear and leave do not need them: reconnection
// and resume, data packets, simulcast layers, track qualities and sizes, quality updates, room
// and participant metadata changes, and end-to-end encryption.
#pragma once

#include "voice/loopback_server/access_token.h"
#include "voice/loopback_server/bot_phrases.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QWebSocketServer>

#include <memory>
#include <vector>

class QTcpSocket;
typedef struct _GstElement GstElement;
namespace media_signal {
class SignalRequest;
class SignalResponse;
class UpdateSubscription;
} // namespace media_signal

namespace tarvolin {

class ParticipantMedia;
class SpeakingBot;
class SignalSession;

class MediaServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPingIntervalSeconds = 5;
    static constexpr int kPingTimeoutSeconds = 15;

    explicit MediaServer(AccessKeys keys, QObject *parent = nullptr);
    ~MediaServer() override;

    // `port` 0 takes a free one.
    bool listen(quint16 port = 0);
    // How long published media waits in the server's jitter buffer, for those who join from now
    // on: over a real network 200 ms; on this machine alone next to nothing reorders.
    void setReceiveLatency(int ms) { m_receiveLatencyMs = ms; }
    QUrl url() const;
    const AccessKeys &keys() const { return m_keys; }
    // The identities connected to `room`, in the order they joined (bots are not among them).
    QStringList participants(const QString &room) const;
    // Seats a participant of the server's own in `room`, who says one of `phrases` now and then.
    void addBot(const QString &room, const QString &identity, const QString &name,
                std::shared_ptr<const BotPhrases> phrases);
    // Lets that bot go; the room is told it left.
    void removeBot(const QString &room, const QString &identity);
    // The identities of the bots seated in `room`, in the order they were seated.
    QStringList bots(const QString &room) const;
    // How many requests asked for a path the server does not serve (each one a round trip lost
    // by a client that tries it first).
    int unservedRequests() const { return m_unservedRequests; }

Q_SIGNALS:
    void joined(const QString &room, const QString &identity);
    void left(const QString &room, const QString &identity);
    // What the server hears of a participant's microphone (bots are not heard).
    void speakingChanged(const QString &room, const QString &identity, bool speaking);

private:
    void onPending(QTcpSocket *socket);
    void route(QTcpSocket *socket, const QByteArray &head);
    void onUpgraded();
    void admit(SignalSession *session);
    void onRequest(SignalSession *session, const media_signal::SignalRequest &request);
    void publishTrack(SignalSession *session, const media_signal::SignalRequest &request);
    void muteTrack(SignalSession *session, const media_signal::SignalRequest &request);
    void updateSubscription(SignalSession *session, const media_signal::UpdateSubscription &update);
    // A publisher offer: refused past its bound, and what it no longer sends is unpublished.
    void takeOffer(SignalSession *session, const media_signal::SignalRequest &request);
    void remove(SignalSession *session);
    // Names a track whose RTP arrived after the first published track of its kind not yet named,
    // and forwards it to the room.
    void bind(SignalSession *session, GstElement *tee, const QString &caps, const QString &kind);
    // Tells everyone else in the session's room what the room now knows of it.
    void announce(const SignalSession &session);
    // Hands the pipeline's messages (the meters' levels) to whom they are for.
    void readBus();
    void tellSpeaking(const QString &room, const std::string &sid, bool speaking);
    void tellRoom(const QString &room, const media_signal::SignalResponse &response,
                  const SignalSession *except = nullptr);
    std::vector<SignalSession *> room(const QString &name) const;
    std::optional<AccessGrant> grantOf(const QUrl &url, const QByteArray &authorization) const;
    QString nextSid(const char *prefix);

    const AccessKeys m_keys;
    QTcpServer m_listener;
    QWebSocketServer m_upgrader;
    std::vector<SignalSession *> m_sessions;   // children, in the order they joined
    QHash<QString, QString> m_roomSids;
    QHash<SignalSession *, ParticipantMedia *> m_media;   // each a child of its session
    struct SeatedBot
    {
        QString room;
        std::unique_ptr<SpeakingBot> bot;
    };
    std::vector<SeatedBot> m_bots;
    GstElement *m_pipeline;
    QTimer m_busReader;
    int m_lastSid = 0;
    int m_unservedRequests = 0;
    int m_receiveLatencyMs = 200;
};

} // namespace tarvolin
