// A participant's media on the server: the subscriber connection, on which the server offers
// the room's tracks, and the publisher connection, made at the participant's first offer, whose
// tracks are forwarded as RTP to the others. Speaks to the participant in signal messages.
#pragma once

#include "voice/loopback_server/level_meter.h"
#include "voice/loopback_server/webrtc_peer.h"

#include "voice/loopback_server/signal.pb.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tarvolin {

class ParticipantMedia : public QObject
{
    Q_OBJECT

public:
    // A published track whose RTP arrives: what others' subscriptions forward.
    struct Source
    {
        QString streamId;
        QString trackId;
        GstElement *tee = nullptr;
        QString caps;
    };

    // What the participant publishes waits `latencyMs` in the receiving jitter buffer.
    ParticipantMedia(GstElement *pipeline, QString participantSid, int latencyMs,
                     QObject *parent = nullptr);
    ~ParticipantMedia() override;

    // An offer, answer or candidate from the participant; anything else is not for media.
    void take(const media_signal::SignalRequest &request);
    // Sends another participant's track to this one.
    void subscribe(const Source &source);
    // Stops or starts again sending the tracks named, as the participant asks.
    void setSubscribed(const QStringList &trackIds, bool subscribed);
    // Names the RTP arriving at `tee` after a published track.
    void bind(const media_signal::TrackInfo &track, GstElement *tee, const QString &caps);
    const QList<Source> &sources() const { return m_sources; }
    // Asks the publisher of a track of this participant's for a key frame, for a viewer who
    // starts to show it (the server forwards RTP and decodes nothing, so it has none to give).
    void requestKeyFrame(const QString &trackId);
    bool isSpeaking() const;
    // Takes the pipeline's message if it is one of this participant's meters'.
    bool take(GstMessage *message);

Q_SIGNALS:
    void outgoing(const media_signal::SignalResponse &response);
    // A published track's RTP arrives, of `kind` ("audio" or "video"); bind() names it.
    void arrived(GstElement *tee, const QString &caps, const QString &kind);
    void speakingChanged(bool speaking);

private:
    void connectPeer(WebRtcPeer &peer, media_signal::SignalTarget target);

    GstElement *m_pipeline;
    const QString m_sid;
    const int m_latencyMs;
    std::unique_ptr<WebRtcPeer> m_subscriber;
    std::unique_ptr<WebRtcPeer> m_publisher;
    QList<Source> m_sources;
    std::vector<std::unique_ptr<LevelMeter>> m_meters;   // one per published audio track
};

} // namespace tarvolin
