/*
 * Drives a webrtcbin element through offers, answers and ICE candidates, and wires RTP between it
 * and the shared pipeline. Callbacks on webrtcbin's threads do not touch the peer: they post work
 * to a mailbox, which queues it on the peer's own thread, so the negotiation flags and track lists
 * need no lock. A subscriber turns each forwarded track into a queue and valve branch, makes an
 * offer and waits for the answer before offering again. A publisher takes an offer, answers it and
 * reports each incoming track through a tee. Destruction empties the mailbox first, then
 * dismantles the pipeline branches.
 */
#include "voice/loopback_server/webrtc_peer.h"

#include <QNetworkInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace tarvolin {

// What webrtcbin's threads reach: the peer while it lives, posted to on its own thread.
struct PeerMailbox
{
    // Guards `peer`, which webrtcbin's threads read and the peer's destructor clears.
    std::mutex lock;
    WebRtcPeer *peer = nullptr;

    // Can be called from any thread. The lock is held until the call is queued, so the destructor
    // cannot finish between the null check and invokeMethod. Once `peer` is null the work is
    // discarded, along with whatever it captured.
    void post(std::function<void(WebRtcPeer &)> work)
    {
        const std::lock_guard guard(lock);
        if (!peer)
            return;
        // A call queued to the peer is dropped if the peer goes first.
        WebRtcPeer *target = peer;
        QMetaObject::invokeMethod(
            target, [target, work = std::move(work)] { work(*target); }, Qt::QueuedConnection);
    }
};

namespace {

using Mailbox = std::shared_ptr<PeerMailbox>;
using Description = std::shared_ptr<GstWebRTCSessionDescription>;

// Shared rather than unique, because the lambda holding it goes into a std::function, which must
// be copyable. A shared_ptr runs its deleter for a null pointer too, hence the check.
Description own(GstWebRTCSessionDescription *description)
{
    return Description(description, [](GstWebRTCSessionDescription *made) {
        if (made)
            gst_webrtc_session_description_free(made);
    });
}

// Each signal connection or promise gets a heap-allocated shared_ptr of its own, so the mailbox
// outlives the peer for as long as a callback may still fire. Pair each copy with one mailboxFree.
gpointer mailboxCopy(const Mailbox &mailbox)
{
    return new Mailbox(mailbox);
}

// The unused second parameter gives this the shape of a GClosureNotify; promises, whose notify
// takes one argument, wrap it in a lambda.
void mailboxFree(gpointer data, GClosure * = nullptr)
{
    delete static_cast<Mailbox *>(data);
}

PeerMailbox &mailboxOf(gpointer data)
{
    return **static_cast<Mailbox *>(data);
}

QString capsText(GstCaps *caps)
{
    gchar *text = gst_caps_to_string(caps);
    const QString out = QString::fromUtf8(text);
    g_free(text);
    return out;
}

// The caps of a forwarded payload: only what names the codec, so that the publisher's own
// stream parameters (its SSRC, its header extensions) are not offered as ours.
QString payloadCaps(GstCaps *caps)
{
    // Reads the first structure alone, and a field the publisher did not give is left out. Caps
    // with media=audio, encoding-name=OPUS, payload=111 and an ssrc come out with the first three
    // and no ssrc.
    const GstStructure *in = gst_caps_get_structure(caps, 0);
    GstCaps *out = gst_caps_new_empty_simple("application/x-rtp");
    for (const char *field : {"media", "encoding-name", "clock-rate", "payload", "encoding-params"}) {
        if (const GValue *value = gst_structure_get_value(in, field))
            gst_caps_set_value(out, field, value);
    }
    const QString text = capsText(out);
    gst_caps_unref(out);
    return text;
}

void onIceCandidate(GstElement *, guint mline, gchar *line, gpointer data)
{
    const QString candidate = QString::fromUtf8(line);
    mailboxOf(data).post([mline, candidate](WebRtcPeer &peer) { peer.sendCandidate(mline, candidate); });
}

void onNegotiationNeeded(GstElement *, gpointer data)
{
    mailboxOf(data).post([](WebRtcPeer &peer) { peer.negotiate(); });
}

void onPadAdded(GstElement *webrtc, GstPad *pad, gpointer data)
{
    // webrtcbin adds sink pads as well as source pads; arriving media comes out of source pads.
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    // Linked here, on the streaming thread, so that no packet finds the pad open.
    GstElement *bin = GST_ELEMENT(gst_element_get_parent(webrtc));
    GstElement *tee = gst_element_factory_make("tee", nullptr);
    // Without this the tee returns a not-linked error while nobody subscribes to the track, and
    // that would stop the publisher's stream.
    g_object_set(tee, "allow-not-linked", TRUE, nullptr);
    gst_bin_add(GST_BIN(bin), tee);
    // An element added to a running pipeline starts in the NULL state, so it must catch up before
    // the pad is linked and buffers reach it.
    gst_element_sync_state_with_parent(tee);
    GstPad *sink = gst_element_get_static_pad(tee, "sink");
    gst_pad_link(pad, sink);
    gst_object_unref(sink);
    gst_object_unref(bin);
    // The pad may have no negotiated caps yet; the query then tells what it can carry. Either call
    // returns a reference that is dropped below, after `kind` has been copied out of the
    // structure.
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const QString payload = payloadCaps(caps);
    const QString kind =
        QString::fromUtf8(gst_structure_get_string(gst_caps_get_structure(caps, 0), "media"));
    gst_caps_unref(caps);
    mailboxOf(data).post([tee, payload, kind](WebRtcPeer &peer) { peer.adoptTrack(tee, payload, kind); });
}

} // namespace

WebRtcPeer::WebRtcPeer(GstElement *pipeline, Role role, int latencyMs, QObject *parent)
    : QObject(parent),
      m_pipeline(pipeline),
      m_webrtc(gst_element_factory_make("webrtcbin", nullptr)),
      m_role(role),
      m_mailbox(std::make_shared<PeerMailbox>()),
      m_ownAddresses(QNetworkInterface::allAddresses())
{
    // Set before any signal is connected, so the first callback already finds the peer.
    m_mailbox->peer = this;
    gst_object_ref(m_pipeline);
    // All media shares one transport. A negative latency counts as 0, since the property is
    // unsigned.
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency",
                 guint(std::max(0, latencyMs)), nullptr);
    gst_bin_add(GST_BIN(m_pipeline), m_webrtc);

    // Handlers are connected before the element leaves the NULL state, so no early signal is
    // missed. Only the subscriber makes offers, so only it listens for negotiation.
    listen("on-ice-candidate", &onIceCandidate);
    if (m_role == Role::Subscriber)
        listen("on-negotiation-needed", &onNegotiationNeeded);
    else
        listen("pad-added", &onPadAdded);
    if (m_role == Role::Subscriber) {
        // The participant's data channels arrive on this connection, as a server opens them.
        GstStructure *reliable = gst_structure_new("options", "ordered", G_TYPE_BOOLEAN, TRUE, nullptr);
        GstWebRTCDataChannel *channel = nullptr;
        // Must come before create-data-channel, which webrtcbin refuses while it is still in the
        // NULL state.
        gst_element_sync_state_with_parent(m_webrtc);
        g_signal_emit_by_name(m_webrtc, "create-data-channel", "_reliable", reliable, &channel);
        gst_structure_free(reliable);
        if (channel)
            g_object_unref(channel);
    } else {
        gst_element_sync_state_with_parent(m_webrtc);
    }
}

WebRtcPeer::~WebRtcPeer()
{
    {
        // The lock is released at the end of this block, before webrtcbin is stopped: stopping can
        // wait for a thread that is itself waiting in post().
        const std::lock_guard guard(m_mailbox->lock);
        m_mailbox->peer = nullptr;
    }
    for (const Forwarded &track : std::as_const(m_forwarded)) {
        if (track.transceiver)
            gst_object_unref(track.transceiver);
    }
    // Elements must reach NULL before they are removed, as removal may drop the last reference.
    // This also ends webrtcbin's use of the branches taken out next.
    gst_element_set_state(m_webrtc, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(m_pipeline), m_webrtc);
    for (GstElement *branch : std::as_const(m_branches)) {
        gst_element_set_state(branch, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline), branch);
    }
    gst_object_unref(m_pipeline);
}

template<typename Handler>
void WebRtcPeer::listen(const char *signal, Handler handler)
{
    // The closure owns its mailbox copy and frees it through mailboxFree when the handler is
    // disconnected, at the latest when webrtcbin is destroyed.
    g_signal_connect_data(m_webrtc, signal, reinterpret_cast<GCallback>(handler),
                          mailboxCopy(m_mailbox), mailboxFree, GConnectFlags(0));
}

bool isOwnHostCandidate(const QString &line, const QList<QHostAddress> &own)
{
    // "candidate:<foundation> <component> <transport> <priority> <address> <port> typ <type> ..."
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Splitting "candidate:1 1 UDP 2015363327 <address> 40000 typ host" puts the address at index
    // 4, "typ" at 6 and "host" at 7. value() gives an empty string past the end, so a short line
    // is refused, as is a host name in place of a numeric address, which parses to null.
    const QHostAddress address(fields.value(4));
    return fields.value(6) == u"typ" && fields.value(7) == u"host" && !address.isNull()
           && (address.isLoopback() || own.contains(address));
}

void WebRtcPeer::sendCandidate(unsigned mline, const QString &line)
{
    // The server is for this machine alone: it offers no address of another.
    if (!isOwnHostCandidate(line, m_ownAddresses))
        return;
    // The mid comes from the list onDescriptionMade fills. Candidates are queued to the same
    // thread, so those gathered after set-local-description are handled once that method has
    // emitted its description.
    const QJsonObject init{{"candidate", line},
                           {"sdpMLineIndex", int(mline)},
                           {"sdpMid", m_mids.value(mline)}};
    Q_EMIT candidate(QString::fromUtf8(QJsonDocument(init).toJson(QJsonDocument::Compact)));
}

void WebRtcPeer::adoptTrack(GstElement *tee, const QString &caps, const QString &kind)
{
    // Recorded so that the destructor takes the tee out of the pipeline.
    m_branches.append(tee);
    Q_EMIT trackArrived(tee, caps, kind);
}

void WebRtcPeer::negotiate()
{
    // One offer is out at a time. If two tracks are added while an answer is pending, both calls
    // land here and set the same flag, and a single further offer covers both.
    if (m_awaitingAnswer) {
        m_offerAgain = true;
        return;
    }
    m_awaitingAnswer = true;
    GstPromise *promise = gst_promise_new_with_change_func(
        +[](GstPromise *made, gpointer data) {
            GstWebRTCSessionDescription *offer = nullptr;
            // The promise is already settled when this runs, so the wait returns at once. If it
            // was interrupted or expired, or the reply holds an error, `offer` stays null and
            // onDescriptionMade is told so.
            if (gst_promise_wait(made) == GST_PROMISE_RESULT_REPLIED)
                gst_structure_get(gst_promise_get_reply(made), "offer",
                                  GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
            gst_promise_unref(made);
            // Freed also when the peer went before it arrived.
            const Description owned = own(offer);
            mailboxOf(data).post([owned](WebRtcPeer &peer) { peer.onDescriptionMade(owned.get()); });
        },
        mailboxCopy(m_mailbox), [](gpointer data) { mailboxFree(data); });
    g_signal_emit_by_name(m_webrtc, "create-offer", nullptr, promise);
}

void WebRtcPeer::onDescriptionMade(const GstWebRTCSessionDescription *made)
{
    // Lowering the flag lets a later negotiate() make a new offer instead of waiting for an answer
    // that cannot come.
    if (!made) {
        m_awaitingAnswer = false;
        return;
    }
    const bool isOffer = made->type == GST_WEBRTC_SDP_TYPE_OFFER;
    gchar *text = gst_sdp_message_as_text(made->sdp);
    QString sdp = QString::fromUtf8(text);
    g_free(text);
    if (isOffer)
        sdp = withStreamIds(sdp);
    // Parsed again from the edited text, so that webrtcbin's local description matches what the
    // participant receives. The new description takes over `message` and frees it with itself.
    GstSDPMessage *message = nullptr;
    gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message);
    GstWebRTCSessionDescription *local = gst_webrtc_session_description_new(
        isOffer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    // Candidates name their section by its mid, as the description gave it.
    m_mids.clear();
    static const QRegularExpression midLine(QStringLiteral("^a=mid:(\\S+)"),
                                            QRegularExpression::MultilineOption);
    for (auto match = midLine.globalMatch(sdp); match.hasNext();)
        m_mids.append(match.next().captured(1));
    g_signal_emit_by_name(m_webrtc, "set-local-description", local, nullptr);
    gst_webrtc_session_description_free(local);
    Q_EMIT description(isOffer ? QStringLiteral("offer") : QStringLiteral("answer"), sdp);
}

void WebRtcPeer::takeRemote(const QString &type, const QString &sdp)
{
    // A publisher takes offers and a subscriber answers. An "answer" given to a publisher compares
    // false with true and is dropped.
    const bool isOffer = type == u"offer";
    if (isOffer != (m_role == Role::Publisher))
        return;   // the side this connection does not take
    GstSDPMessage *message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK)
        return;
    GstWebRTCSessionDescription *remote = gst_webrtc_session_description_new(
        isOffer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    g_signal_emit_by_name(m_webrtc, "set-remote-description", remote, nullptr);
    gst_webrtc_session_description_free(remote);
    // An answer closes the round. The flag is cleared before negotiate() runs, so changes made
    // meanwhile lead to one new offer, not a loop.
    if (!isOffer) {
        m_awaitingAnswer = false;
        if (std::exchange(m_offerAgain, false))
            negotiate();
        return;
    }
    // webrtcbin works through its requests in order, so the answer is made against the remote
    // description set just above.
    GstPromise *promise = gst_promise_new_with_change_func(
        +[](GstPromise *made, gpointer data) {
            GstWebRTCSessionDescription *answer = nullptr;
            if (gst_promise_wait(made) == GST_PROMISE_RESULT_REPLIED)
                gst_structure_get(gst_promise_get_reply(made), "answer",
                                  GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
            gst_promise_unref(made);
            // Freed also when the peer went before it arrived.
            const Description owned = own(answer);
            mailboxOf(data).post([owned](WebRtcPeer &peer) { peer.onDescriptionMade(owned.get()); });
        },
        mailboxCopy(m_mailbox), [](gpointer data) { mailboxFree(data); });
    g_signal_emit_by_name(m_webrtc, "create-answer", nullptr, promise);
}

void WebRtcPeer::addCandidate(const QString &candidateInit)
{
    // Malformed JSON gives an empty object, so its candidate is empty and it is ignored below.
    const QJsonObject init = QJsonDocument::fromJson(candidateInit.toUtf8()).object();
    const QString line = init.value(u"candidate").toString();
    if (line.isEmpty())
        return;   // the end of the participant's candidates
    if (!isOwnHostCandidate(line, m_ownAddresses))
        return;
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(init.value(u"sdpMLineIndex").toInt()),
                          line.toUtf8().constData());
}

void WebRtcPeer::forward(GstElement *tee, const QString &caps, const QString &streamId,
                         const QString &trackId)
{
    // The caps tell webrtcbin which codec and payload type to offer for the new section.
    GstCaps *wanted = gst_caps_from_string(caps.toUtf8().constData());
    GstPadTemplate *templ = gst_element_get_pad_template(m_webrtc, "sink_%u");
    GstPad *sink = gst_element_request_pad(m_webrtc, templ, nullptr, wanted);
    gst_caps_unref(wanted);
    if (!sink)
        return;
    // g_object_get returns a reference of our own, kept in m_forwarded until the destructor.
    GstWebRTCRTPTransceiver *transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    if (transceiver)
        g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY,
                     nullptr);
    // tee -> queue -> valve -> webrtcbin; the valve holds the track back while unsubscribed.
    GstElement *queue = gst_element_factory_make("queue", nullptr);
    GstElement *valve = gst_element_factory_make("valve", nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), queue, valve, nullptr);
    m_branches.append(queue);
    m_branches.append(valve);
    m_forwarded.append({streamId, trackId, tee, caps, valve, transceiver});
    gst_element_link(queue, valve);
    GstPad *queueSink = gst_element_get_static_pad(queue, "sink");
    GstPad *teeSrc = gst_element_request_pad_simple(tee, "src_%u");
    GstPad *valveSrc = gst_element_get_static_pad(valve, "src");
    // The branch is built from its far end: the valve is linked and started, then the queue, and
    // the running tee is joined last. Joined earlier, the tee would push RTP into elements not yet
    // started.
    gst_pad_link(valveSrc, sink);
    gst_element_sync_state_with_parent(valve);
    gst_element_sync_state_with_parent(queue);
    gst_pad_link(teeSrc, queueSink);
    gst_object_unref(valveSrc);
    gst_object_unref(teeSrc);
    gst_object_unref(queueSink);
    gst_object_unref(sink);
}

// After a stop and a restart a track has two entries, the first stopped and the second sending, so
// the search runs from the back.
void WebRtcPeer::setSending(const QString &trackId, bool sending)
{
    // The track's newest section: older ones were stopped for good.
    const auto found = std::find_if(m_forwarded.rbegin(), m_forwarded.rend(),
                                    [&](const Forwarded &track) { return track.trackId == trackId; });
    if (found == m_forwarded.rend() || found->sending == sending)
        return;
    if (sending) {
        // A copy is needed: forward() appends to m_forwarded, which may move its entries and leave
        // `found` dangling. The new pad makes webrtcbin signal that negotiation is needed, so none
        // is asked for here.
        const Forwarded again = *found;
        forward(again.tee, again.caps, again.streamId, again.trackId);
        return;
    }
    found->sending = false;
    // Dropping at the valve stops the media at once, before the participant has answered the new
    // offer.
    g_object_set(found->valve, "drop", TRUE, nullptr);
    if (found->transceiver)
        g_object_set(found->transceiver, "direction",
                     GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE, nullptr);
    negotiate();
}

QString WebRtcPeer::withStreamIds(const QString &sdp) const
{
    // Sections: the session part, then one per "m=" line; forwarded tracks are the audio and
    // video sections in the order they were added.
    QStringList sections = sdp.split(QStringLiteral("\r\nm="));
    QStringList stopped;   // the mids of stopped sections, which leave the bundle
    qsizetype next = 0;
    static const QRegularExpression msidLine(QStringLiteral("\r\na=msid:[^\r]*"));
    static const QRegularExpression ssrcMsid(QStringLiteral("\r\na=ssrc:[0-9]+ msid:[^\r]*"));
    // Splitting removed the "m=", so a section starts with "audio", "video" or "application". The
    // data channel's section takes no track: with sections application, audio, video, the audio
    // gets entry 0 and the video entry 1.
    for (qsizetype i = 1; i < sections.size(); ++i) {
        QString &section = sections[i];
        if (!section.startsWith(u"audio") && !section.startsWith(u"video"))
            continue;
        if (next >= m_forwarded.size())
            break;
        const Forwarded &track = m_forwarded.at(next++);
        section.remove(msidLine);
        section.remove(ssrcMsid);
        if (!track.sending) {
            // Rejected (port 0, out of the bundle), so that its codec does not stand in the
            // way of the track's new section.
            static const QRegularExpression bundleOnly(QStringLiteral("\r\na=bundle-only"));
            static const QRegularExpression mid(QStringLiteral("\r\na=mid:(\\S+)"));
            section.remove(bundleOnly);
            if (const QRegularExpressionMatch found = mid.match(section); found.hasMatch())
                stopped << found.captured(1);
            continue;
        }
        // Only the last section still ends in a line break. Appending after it would leave an
        // empty line in the SDP, so it is cut off and put back behind the new line.
        const bool last = section.endsWith(u"\r\n");
        if (last)
            section.chop(2);
        section += QStringLiteral("\r\na=msid:%1 %2").arg(track.streamId, track.trackId);
        if (last)
            section += QStringLiteral("\r\n");
    }
    QString out = sections.join(QStringLiteral("\r\nm="));
    // With mid 1 stopped, "a=group:BUNDLE 0 1 10" becomes "a=group:BUNDLE 0 10"; the lookahead
    // keeps " 1" from matching the start of " 10".
    for (const QString &gone : std::as_const(stopped))
        out.replace(QRegularExpression(QStringLiteral("(a=group:BUNDLE[^\r]*) ") + QRegularExpression::escape(gone)
                                       + QStringLiteral("(?=[ \r])")),
                    QStringLiteral("\\1"));
    return out;
}

} // namespace tarvolin
