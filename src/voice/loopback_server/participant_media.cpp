/*
 * Turns one participant's signal messages into calls on its two WebRTC peers, and what those peers
 * produce back into signal messages. Offers, answers and candidates enter through take();
 * descriptions and candidates leave as outgoing(). RTP from the participant surfaces as arrived(),
 * and bind() then records it as a source under its track sid, with a level meter if it is audio.
 * Such a source, handed to another participant's subscribe(), is forwarded on that one's
 * subscriber peer.
 */
#include "voice/loopback_server/participant_media.h"

#include <algorithm>

namespace tarvolin {

ParticipantMedia::ParticipantMedia(GstElement *pipeline, QString participantSid, int latencyMs,
                                   QObject *parent)
    : QObject(parent),
      m_pipeline(pipeline),
      m_sid(std::move(participantSid)),
      m_latencyMs(latencyMs),
      m_subscriber(std::make_unique<WebRtcPeer>(pipeline, WebRtcPeer::Role::Subscriber))
{
    connectPeer(*m_subscriber, media_signal::SUBSCRIBER);
}

// The meters and the publisher's tees go before the subscriptions that read them.
ParticipantMedia::~ParticipantMedia()
{
    m_meters.clear();
    m_publisher.reset();
    m_subscriber.reset();
}

void ParticipantMedia::connectPeer(WebRtcPeer &peer, media_signal::SignalTarget target)
{
    // One handler serves both peers: the description's own type picks the offer or answer field. A
    // candidate has no such type, so the handler below adds the target that tells the client which
    // connection it belongs to.
    connect(&peer, &WebRtcPeer::description, this, [this](const QString &type, const QString &sdp) {
        media_signal::SignalResponse response;
        media_signal::SessionDescription *description =
            type == u"offer" ? response.mutable_offer() : response.mutable_answer();
        description->set_type(type.toStdString());
        description->set_sdp(sdp.toStdString());
        Q_EMIT outgoing(response);
    });
    connect(&peer, &WebRtcPeer::candidate, this, [this, target](const QString &init) {
        media_signal::SignalResponse response;
        response.mutable_trickle()->set_candidateinit(init.toStdString());
        response.mutable_trickle()->set_target(target);
        Q_EMIT outgoing(response);
    });
    connect(&peer, &WebRtcPeer::trackArrived, this, &ParticipantMedia::arrived);
}

void ParticipantMedia::take(const media_signal::SignalRequest &request)
{
    using Message = media_signal::SignalRequest::MessageCase;
    switch (request.message_case()) {
    case Message::kOffer:
        // Only the first offer creates the peer. Later ones renegotiate on the same connection, so
        // the tees already bound stay in use.
        if (!m_publisher) {
            m_publisher =
                std::make_unique<WebRtcPeer>(m_pipeline, WebRtcPeer::Role::Publisher, m_latencyMs);
            connectPeer(*m_publisher, media_signal::PUBLISHER);
        }
        m_publisher->takeRemote(QStringLiteral("offer"), QString::fromStdString(request.offer().sdp()));
        break;
    case Message::kAnswer:
        m_subscriber->takeRemote(QStringLiteral("answer"),
                                 QString::fromStdString(request.answer().sdp()));
        break;
    case Message::kTrickle: {
        const QString init = QString::fromStdString(request.trickle().candidateinit());
        // Candidates not meant for the subscriber go to the publisher, which exists only after the
        // first offer; one that comes earlier is dropped.
        if (request.trickle().target() == media_signal::SUBSCRIBER)
            m_subscriber->addCandidate(init);
        else if (m_publisher)
            m_publisher->addCandidate(init);
        break;
    }
    default:
        break;
    }
}

void ParticipantMedia::subscribe(const Source &source)
{
    m_subscriber->forward(source.tee, source.caps, source.streamId, source.trackId);
}

void ParticipantMedia::setSubscribed(const QStringList &trackIds, bool subscribed)
{
    for (const QString &trackId : trackIds)
        m_subscriber->setSending(trackId, subscribed);
}

void ParticipantMedia::bind(const media_signal::TrackInfo &track, GstElement *tee,
                            const QString &caps)
{
    const QString trackId = QString::fromStdString(track.sid());
    // The stream id joins participant and track sid: participant P1 with track T2 gives "P1|T2".
    // The tee is kept as a plain pointer, with no reference taken here.
    m_sources.append({m_sid + u'|' + trackId, trackId, tee, caps});
    if (track.type() != media_signal::AUDIO)
        return;
    m_meters.push_back(std::make_unique<LevelMeter>(m_pipeline, tee));
    // The signal carries the state over all meters, not that of the one that changed: if one of
    // two falls silent while the other still hears speech, true is emitted.
    connect(m_meters.back().get(), &LevelMeter::speakingChanged, this, [this] {
        Q_EMIT speakingChanged(isSpeaking());
    });
}

void ParticipantMedia::requestKeyFrame(const QString &trackId)
{
    // An unknown id or an audio track matches nothing, and no event is sent.
    for (const Source &source : std::as_const(m_sources)) {
        if (source.trackId != trackId || !source.caps.contains(u"video"))
            continue;
        // Upstream from the tee, the publisher connection's session turns it into a PLI.
        GstPad *sink = gst_element_get_static_pad(source.tee, "sink");
        GstStructure *ask = gst_structure_new("GstForceKeyUnit", "all-headers", G_TYPE_BOOLEAN,
                                              TRUE, nullptr);
        // Pushing hands over the event together with its structure, so only the pad's reference is
        // left to release.
        gst_pad_push_event(sink, gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM, ask));
        gst_object_unref(sink);
    }
}

bool ParticipantMedia::isSpeaking() const
{
    return std::any_of(m_meters.begin(), m_meters.end(),
                       [](const auto &meter) { return meter->isSpeaking(); });
}

bool ParticipantMedia::take(GstMessage *message)
{
    // The search stops at the first meter that takes the message; the meters after it are not
    // asked.
    return std::any_of(m_meters.begin(), m_meters.end(),
                       [message](const auto &meter) { return meter->take(message); });
}

} // namespace tarvolin
