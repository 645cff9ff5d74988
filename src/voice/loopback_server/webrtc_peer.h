// One peer connection of the media server on GStreamer's webrtcbin: the subscriber side, where the
// server offers the room's tracks to a participant, or the publisher side, where it answers the
// participant's offer and hands each arriving track's RTP to a tee for forwarding. Its signals
// are emitted on the Qt thread; webrtcbin's own threads only post to it.
#pragma once

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

typedef struct _GstWebRTCSessionDescription GstWebRTCSessionDescription;
typedef struct _GstWebRTCRTPTransceiver GstWebRTCRTPTransceiver;

namespace tarvolin {

struct PeerMailbox;

// Whether an ICE candidate line is a host candidate on loopback or on one of `own` addresses
// (this machine's): the only ones the server offers or takes, so that media never leaves the
// machine. (The media client leaves loopback interfaces out of its own candidates.)
bool isOwnHostCandidate(const QString &line, const QList<QHostAddress> &own);

class WebRtcPeer : public QObject
{
    Q_OBJECT

public:
    enum class Role { Subscriber, Publisher };

    // Adds its webrtcbin to `pipeline`, which must outlive it.
    // What arrives waits `latencyMs` in the receiving jitter buffer (webrtcbin's own default:
    // 200 ms).
    WebRtcPeer(GstElement *pipeline, Role role, int latencyMs = 200, QObject *parent = nullptr);
    ~WebRtcPeer() override;

    // The participant's description of its side.
    void takeRemote(const QString &type, const QString &sdp);
    // One of the participant's candidates, as the JSON of its candidate init.
    void addCandidate(const QString &candidateInit);
    // Subscriber: sends `tee`'s RTP as a track of stream `streamId` named `trackId`.
    void forward(GstElement *tee, const QString &caps, const QString &streamId,
                 const QString &trackId);
    // Subscriber: stops or starts again sending a forwarded track. A stopped track's section is
    // offered inactive and stays so; sending again forwards the track in a new section, which
    // the participant takes up as a new subscription.
    void setSending(const QString &trackId, bool sending);

Q_SIGNALS:
    // A description of the server's side to send ("offer" or "answer").
    void description(const QString &type, const QString &sdp);
    // A local candidate to send, as the JSON of a candidate init.
    void candidate(const QString &candidateInit);
    // Publisher: a track's RTP arrives at `tee` (owned by the pipeline), with the caps of its
    // payload and its kind ("audio" or "video").
    void trackArrived(GstElement *tee, const QString &caps, const QString &kind);

private:
    friend struct PeerMailbox;
    struct Forwarded
    {
        QString streamId;
        QString trackId;
        GstElement *tee = nullptr;     // owned by the pipeline, what is forwarded
        QString caps;
        GstElement *valve = nullptr;   // owned by the pipeline
        GstWebRTCRTPTransceiver *transceiver = nullptr;   // a reference of ours
        bool sending = true;
    };

public:
    // For webrtcbin's callbacks, through the mailbox.
    void negotiate();
    void onDescriptionMade(const GstWebRTCSessionDescription *made);   // null: none was made
    void sendCandidate(unsigned mline, const QString &line);
    void adoptTrack(GstElement *tee, const QString &caps, const QString &kind);

private:
    template<typename Handler>
    void listen(const char *signal, Handler handler);
    // Names each forwarded track's section after its stream and track.
    QString withStreamIds(const QString &sdp) const;

    GstElement *m_pipeline;
    GstElement *m_webrtc;
    const Role m_role;
    std::shared_ptr<PeerMailbox> m_mailbox;
    QList<Forwarded> m_forwarded;
    QStringList m_mids;   // of the local description, by section
    // The tees (publisher) or queues (subscriber) this peer added to the pipeline.
    QList<GstElement *> m_branches;
    bool m_awaitingAnswer = false;
    bool m_offerAgain = false;
    const QList<QHostAddress> m_ownAddresses;
};

} // namespace tarvolin
