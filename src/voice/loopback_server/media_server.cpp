/*
 * Serves signalling and media for rooms on the local machine. A TCP connection is peeked at,
 * routed by path and token, and upgraded to a WebSocket; admit() then pairs its SignalSession with
 * a ParticipantMedia on the one shared pipeline. Requests go through onRequest(), which handles
 * track bookkeeping here and passes the rest to the media object. Arriving streams are matched to
 * published tracks in bind() and forwarded to the others in the room. m_sessions and m_media are
 * filled together in admit() and emptied together in remove(), which is why lookups for a session
 * of a room are used unchecked.
 */
#include "voice/loopback_server/media_server.h"

#include "voice/loopback_server/participant_media.h"
#include "voice/loopback_server/signal_session.h"
#include "voice/loopback_server/speaking_bot.h"

#include <gst/gst.h>

#include <QDateTime>
#include <QSet>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

namespace tarvolin {

namespace {

// A request head longer than this is no signal client's.
constexpr qsizetype kMaxHead = 16 * 1024;
// A participant's offer: a section per track (a microphone, a camera, a share and its sound,
// each perhaps with a backup codec) and the data channels'.
constexpr int kMaxSections = 16;

// Built as a request response, so the client learns that one request was turned down while its
// session goes on.
media_signal::SignalResponse refusal(std::string message)
{
    media_signal::SignalResponse response;
    auto *refused = response.mutable_request_response();
    refused->set_reason(media_signal::RequestResponse::LIMIT_EXCEEDED);
    refused->set_message(std::move(message));
    return response;
}

// The client ids of the tracks an offer's sections send ("a=msid:<stream> <track>" in a section
// whose direction sends), and how many sections it has.
struct OfferedTracks
{
    QSet<QString> sending;
    int sections = 0;
};

// Splitting at "\nm=" leaves the session-wide lines in element 0, so the loop starts at 1. Each
// section has then lost its "m=" and begins like "audio 9 ...", where field 1 is the port.
OfferedTracks offeredTracks(const std::string &sdp)
{
    OfferedTracks out;
    const QStringList sections = QString::fromStdString(sdp).split(QStringLiteral("\nm="));
    for (qsizetype i = 1; i < sections.size(); ++i) {
        ++out.sections;
        const QString &section = sections[i];
        const QStringList lines = section.split(QLatin1Char('\n'));
        // "m=<media> <port> ...": port 0 is a section turned off.
        bool sends = lines.value(0).section(QLatin1Char(' '), 1, 1).trimmed() != u"0";
        // The direction line may come after the msid line, so the ids are held back until the
        // whole section has been read.
        QStringList ids;
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line == u"a=recvonly" || line == u"a=inactive")
                sends = false;
            else if (line.startsWith(u"a=msid:"))
                ids << line.section(QLatin1Char(' '), 1, 1);
        }
        if (sends) {
            for (const QString &id : std::as_const(ids)) {
                if (!id.isEmpty())
                    out.sending.insert(id);
            }
        }
    }
    return out;
}

GstElement *newPipeline()
{
    // GStreamer must be initialised before the pipeline is made, and this runs in the
    // constructor's member list. A repeated gst_init does nothing.
    gst_init(nullptr, nullptr);
    return gst_pipeline_new("media");
}

// Sends a complete response with its length and closes. disconnectFromHost() waits until the
// pending bytes are written.
void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &body)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

MediaServer::MediaServer(AccessKeys keys, QObject *parent)
    : QObject(parent),
      m_keys(std::move(keys)),
      m_upgrader(QStringLiteral("loopback media"), QWebSocketServer::NonSecureMode),
      m_pipeline(newPipeline())
{
    // The pipeline plays while still empty; branches added later are brought to its state as they
    // join.
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    m_busReader.setInterval(50);
    connect(&m_busReader, &QTimer::timeout, this, &MediaServer::readBus);
    m_busReader.start();
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_listener.nextPendingConnection())
            onPending(socket);
    });
    connect(&m_upgrader, &QWebSocketServer::newConnection, this, &MediaServer::onUpgraded);
}

MediaServer::~MediaServer()
{
    // Sessions go without telling anyone: the room goes with them.
    for (SignalSession *session : m_sessions)
        session->disconnect(this);
    // A pipeline must be back in the NULL state before its last reference goes.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // Peers still alive hold their own reference.
    gst_object_unref(m_pipeline);
}

// Bound to the loopback address, so other machines cannot connect.
bool MediaServer::listen(quint16 port)
{
    return m_listener.listen(QHostAddress::LocalHost, port);
}

// The port is read from the listener, so the address is also right after listen(0), where the
// system picks a free port.
QUrl MediaServer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_listener.serverPort()));
}

// Lists connected sessions only; bots are listed by bots().
QStringList MediaServer::participants(const QString &name) const
{
    QStringList out;
    for (const SignalSession *session : room(name))
        out.append(session->grant().identity);
    return out;
}

// A socket waits here until its whole request head has arrived. readyRead can fire several times
// for one head, and each time the peek starts again from the first byte.
void MediaServer::onPending(QTcpSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The head is only peeked at, so that an upgrade reads it again from the start.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        const QByteArray seen = socket->peek(kMaxHead);
        const qsizetype end = seen.indexOf("\r\n\r\n");
        if (end < 0) {
            // The limit is reached with no blank line in sight, and a further peek would show the
            // same bytes.
            if (seen.size() >= kMaxHead)
                answer(socket, "431 Request Header Fields Too Large", {});
            return;
        }
        // Drops the readyRead handler, so a socket is routed once. The deleteLater connection
        // stays, since its receiver is the socket itself.
        socket->disconnect(this);
        route(socket, seen.left(end));
    });
}

// Answers plain requests itself and passes a valid /rtc on to the upgrader. The path is looked at
// before the token, so an unknown path gets 404 whatever token it carries, and /rtc/validate gives
// the verdict on a token without opening a session.
void MediaServer::route(QTcpSocket *socket, const QByteArray &head)
{
    // A request line has three fields, as in "GET /rtc HTTP/1.1"; any other shape is answered like
    // a wrong method.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET") {
        answer(socket, "405 Method Not Allowed", {});
        return;
    }
    const QUrl target(QString::fromLatin1(requestLine[1]));
    QByteArray authorization;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Header names are compared without regard to case, as HTTP requires.
        if (colon > 0 && line.left(colon).trimmed().compare("authorization", Qt::CaseInsensitive) == 0)
            authorization = line.mid(colon + 1).trimmed();
    }
    const QString path = target.path();
    if (path != u"/rtc" && path != u"/rtc/validate") {
        ++m_unservedRequests;
        answer(socket, "404 Not Found", {});
        return;
    }
    if (!grantOf(target, authorization)) {
        answer(socket, "401 Unauthorized", "invalid token");
        return;
    }
    if (path == u"/rtc/validate") {
        answer(socket, "200 OK", "success");
        return;
    }
    // From here the upgrader owns the socket, so its own deletion on disconnect is cut first.
    QObject::disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_upgrader.handleConnection(socket);
}

std::optional<AccessGrant> MediaServer::grantOf(const QUrl &url,
                                               const QByteArray &authorization) const
{
    // Clients send the token as a bearer header, older ones in the query.
    const QString token = authorization.startsWith("Bearer ")
                              ? QString::fromLatin1(authorization.mid(7))
                              : QUrlQuery(url).queryItemValue(QStringLiteral("access_token"),
                                                              QUrl::FullyDecoded);
    return checkAccessToken(m_keys, token, QDateTime::currentDateTimeUtc());
}

void MediaServer::onUpgraded()
{
    while (QWebSocket *socket = m_upgrader.nextPendingConnection()) {
        // Checked before the upgrade; the token cannot have changed, only expired meanwhile.
        const std::optional<AccessGrant> grant =
            grantOf(socket->requestUrl(), socket->request().rawHeader("Authorization"));
        // The connection is already a WebSocket, so the refusal is a close code instead of an HTTP
        // status.
        if (!grant) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
            continue;
        }
        admit(new SignalSession(socket, *grant, nextSid("PA_"), this));
    }
}

// One counter serves all prefixes, so the number alone is unique on this server: after PA_1 the
// next room is RM_2, not RM_1.
QString MediaServer::nextSid(const char *prefix)
{
    return QString::fromLatin1(prefix) + QString::number(++m_lastSid);
}

// Returns a new vector, so a caller's loop stays valid even if closing a session makes remove()
// erase it from m_sessions meanwhile.
std::vector<SignalSession *> MediaServer::room(const QString &name) const
{
    std::vector<SignalSession *> out;
    std::copy_if(m_sessions.begin(), m_sessions.end(), std::back_inserter(out),
                 [&](const SignalSession *session) { return session->grant().room == name; });
    return out;
}

// Seats a session in a fixed order: replace an older connection of the same identity, register the
// new one, wire its signals, send the join response, tell the others, and last subscribe it to
// what is already being sent.
void MediaServer::admit(SignalSession *session)
{
    const QString name = session->grant().room;
    // A second connection of one identity replaces the first, as a rejoin does.
    for (SignalSession *other : room(name)) {
        if (other->grant().identity == session->grant().identity) {
            media_signal::SignalResponse leave;
            leave.mutable_leave()->set_reason(media_signal::DUPLICATE_IDENTITY);
            other->send(leave);
            other->close();
        }
    }
    // Looked up after the replacement above, because remove() forgets a room's sid along with its
    // last session.
    if (!m_roomSids.contains(name))
        m_roomSids.insert(name, nextSid("RM_"));
    // Taken before the new session is added, so it holds just the others. The join response lists
    // them, and their sources are subscribed to below.
    const std::vector<SignalSession *> others = room(name);
    m_sessions.push_back(session);
    // Registered in m_media before any signal is connected, as the handlers look the media object
    // up there.
    auto *media = new ParticipantMedia(m_pipeline, QString::fromStdString(session->info().sid()),
                                       m_receiveLatencyMs, session);
    m_media.insert(session, media);
    connect(media, &ParticipantMedia::outgoing, session, &SignalSession::send);
    connect(media, &ParticipantMedia::speakingChanged, this, [this, session](bool speaking) {
        tellSpeaking(session->grant().room, session->info().sid(), speaking);
        Q_EMIT speakingChanged(session->grant().room, session->grant().identity, speaking);
    });
    connect(media, &ParticipantMedia::arrived, this,
            [this, session](GstElement *tee, const QString &caps, const QString &kind) {
                bind(session, tee, caps, kind);
            });
    connect(session, &SignalSession::received, this,
            [this, session](const media_signal::SignalRequest &request) {
                onRequest(session, request);
            });
    connect(session, &SignalSession::closed, this, [this, session] { remove(session); });

    media_signal::SignalResponse response;
    auto *join = response.mutable_join();
    auto *info = join->mutable_room();
    info->set_sid(m_roomSids.value(name).toStdString());
    info->set_name(name.toStdString());
    info->set_creation_time(QDateTime::currentSecsSinceEpoch());
    info->set_num_participants(uint32_t(others.size() + 1));
    *join->mutable_participant() = session->info();
    for (const SignalSession *other : others)
        *join->add_other_participants() = other->info();
    for (const SeatedBot &seated : m_bots) {
        if (seated.room == name)
            *join->add_other_participants() = seated.bot->info();
    }
    join->set_server_version("1.0.0");
    join->set_ping_interval(kPingIntervalSeconds);
    join->set_ping_timeout(kPingTimeoutSeconds);
    join->set_subscriber_primary(true);
    // Goes out before the subscriptions below, so the client knows the participants before
    // anything about their tracks is sent through outgoing.
    session->send(response);
    announce(*session);
    // Covers tracks that were bound before this session came; later ones reach it through bind().
    for (SignalSession *other : others) {
        for (const ParticipantMedia::Source &source : m_media.value(other)->sources())
            media->subscribe(source);
    }
    for (const SeatedBot &seated : m_bots) {
        if (seated.room == name)
            media->subscribe(seated.bot->source());
    }
    Q_EMIT joined(name, session->grant().identity);
}

// Answers pings at once and sends track and subscription requests to their own methods. Anything
// not named here falls to the session's ParticipantMedia.
void MediaServer::onRequest(SignalSession *session, const media_signal::SignalRequest &request)
{
    using Message = media_signal::SignalRequest::MessageCase;
    media_signal::SignalResponse response;
    switch (request.message_case()) {
    // Two forms of ping are served: this one returns the client's timestamp beside the server's
    // clock in milliseconds, the other echoes the number it was sent.
    case Message::kPingReq:
        response.mutable_pong_resp()->set_last_ping_timestamp(request.ping_req().timestamp());
        response.mutable_pong_resp()->set_timestamp(QDateTime::currentMSecsSinceEpoch());
        session->send(response);
        break;
    case Message::kPing:
        response.set_pong(request.ping());
        session->send(response);
        break;
    case Message::kAddTrack:
        publishTrack(session, request);
        break;
    case Message::kMute:
        muteTrack(session, request);
        break;
    case Message::kLeave:
        session->close();
        break;
    case Message::kSubscription:
        updateSubscription(session, request.subscription());
        break;
    case Message::kTrackSetting:
        // A viewer who turns a track on cannot decode it until a key frame comes, so one is asked
        // for. The sid is offered to each session's media in the room, without looking up its
        // publisher first.
        if (!request.track_setting().disabled()) {
            for (const std::string &sid : request.track_setting().track_sids()) {
                for (SignalSession *other : room(session->grant().room))
                    m_media.value(other)->requestKeyFrame(QString::fromStdString(sid));
            }
        }
        break;
    case Message::kOffer:
        takeOffer(session, request);
        break;
    default:
        m_media.value(session)->take(request);
        break;
    }
}

// The request can name tracks in a flat list and again grouped by participant. Both are merged,
// and a sid named twice is applied once.
void MediaServer::updateSubscription(SignalSession *session,
                                     const media_signal::UpdateSubscription &update)
{
    QStringList trackIds;
    for (const std::string &sid : update.track_sids())
        trackIds << QString::fromStdString(sid);
    for (const media_signal::ParticipantTracks &tracks : update.participant_tracks()) {
        for (const std::string &sid : tracks.track_sids())
            trackIds << QString::fromStdString(sid);
    }
    trackIds.removeDuplicates();
    m_media.value(session)->setSubscribed(trackIds, update.subscribe());
}

// Compares the new offer with the last one to find tracks that have ended, then hands it to the
// media object. An offer with too many sections is refused before anything is changed, so the last
// offer remains the one to compare with.
void MediaServer::takeOffer(SignalSession *session, const media_signal::SignalRequest &request)
{
    const OfferedTracks offered = offeredTracks(request.offer().sdp());
    if (offered.sections > kMaxSections) {
        session->send(refusal("an offer has at most " + std::to_string(kMaxSections) + " sections"));
        return;
    }
    // A track the last offer sent and this one does not is unpublished.
    media_signal::ParticipantInfo &info = session->info();
    QStringList gone;
    // Runs backwards because deleting an entry moves the later ones down.
    for (int i = info.tracks_size() - 1; i >= 0; --i) {
        const QString sid = QString::fromStdString(info.tracks(i).sid());
        const QString cid = session->trackCids().value(sid);
        // Both conditions matter. If the last offer sent "mic" and "cam" and this one sends "mic",
        // the camera's track goes; a track just added by publishTrack() and not yet offered was in
        // neither, so it stays.
        if (session->offeredCids().contains(cid) && !offered.sending.contains(cid)) {
            info.mutable_tracks()->DeleteSubrange(i, 1);
            session->trackCids().remove(sid);
            gone << sid;
        }
    }
    session->offeredCids() = offered.sending;
    if (!gone.isEmpty()) {
        // Its sections stop, so that a later track of the same codec is not taken for it.
        for (SignalSession *other : room(session->grant().room)) {
            if (other != session)
                m_media.value(other)->setSubscribed(gone, false);
        }
        // Raised once for the whole offer, however many tracks went, and before the announcement
        // that carries it.
        info.set_version(info.version() + 1);
        announce(*session);
    }
    m_media.value(session)->take(request);
}

// Records a track and gives it a sid. No media flows yet: the client still has to offer the track,
// and bind() ties the arriving stream to it.
void MediaServer::publishTrack(SignalSession *session, const media_signal::SignalRequest &request)
{
    const media_signal::AddTrackRequest &add = request.add_track();
    // One track of each source: a microphone, a camera, a share and its sound.
    const auto &held = session->info().tracks();
    if (std::any_of(held.begin(), held.end(), [&](const media_signal::TrackInfo &track) {
            return track.source() == add.source();
        })) {
        // The refused request is copied into the answer, so the client can tell which of its
        // tracks was turned down.
        media_signal::SignalResponse response =
            refusal("a participant publishes one track of each source");
        *response.mutable_request_response()->mutable_add_track() = add;
        session->send(response);
        return;
    }
    media_signal::TrackInfo track;
    track.set_sid(nextSid("TR_").toStdString());
    track.set_type(add.type());
    track.set_name(add.name());
    track.set_muted(add.muted());
    track.set_width(add.width());
    track.set_height(add.height());
    track.set_source(add.source());
    // Chosen by type alone: audio is announced as Opus, anything else as VP8.
    track.set_mime_type(add.type() == media_signal::AUDIO ? "audio/opus" : "video/VP8");
    media_signal::ParticipantInfo &info = session->info();
    *info.add_tracks() = track;
    // takeOffer() needs this link, because an offer names tracks by the client's id while the room
    // knows them by sid.
    session->trackCids().insert(QString::fromStdString(track.sid()), QString::fromStdString(add.cid()));
    info.set_is_publisher(true);
    info.set_version(info.version() + 1);
    media_signal::SignalResponse response;
    // The client's own id goes back with the new track, so it can match the answer to its request.
    // announce() skips the publisher, so this is how it learns the sid.
    response.mutable_track_published()->set_cid(add.cid());
    *response.mutable_track_published()->mutable_track() = track;
    session->send(response);
    announce(*session);
}

// Searches only the sender's own tracks, so one participant cannot mute another's. An unknown sid
// changes nothing and is not announced.
void MediaServer::muteTrack(SignalSession *session, const media_signal::SignalRequest &request)
{
    media_signal::ParticipantInfo &info = session->info();
    for (media_signal::TrackInfo &track : *info.mutable_tracks()) {
        if (track.sid() != request.mute().sid())
            continue;
        track.set_muted(request.mute().muted());
        info.set_version(info.version() + 1);
        announce(*session);
        return;
    }
}

void MediaServer::remove(SignalSession *session)
{
    const auto found = std::find(m_sessions.begin(), m_sessions.end(), session);
    // A session already removed is not found, so a second closed signal does nothing.
    if (found == m_sessions.end())
        return;
    m_sessions.erase(found);
    m_media.remove(session);
    // The others learn of the departure from an ordinary update carrying this state and a higher
    // version. The session is already out of m_sessions, but its info is still there to be sent.
    session->info().set_state(media_signal::ParticipantInfo::DISCONNECTED);
    session->info().set_version(session->info().version() + 1);
    announce(*session);
    const QString name = session->grant().room;
    const QString identity = session->grant().identity;
    if (room(name).empty())
        m_roomSids.remove(name);
    // Deferred, because this runs inside the session's own closed signal.
    session->deleteLater();
    Q_EMIT left(name, identity);
}

// Ties an arriving stream to the first published track of its kind that has no source yet. With
// microphone TR_3 already bound and share sound TR_5 not, the next audio stream becomes TR_5, so
// tracks of one kind are matched in the order they were published.
void MediaServer::bind(SignalSession *session, GstElement *tee, const QString &caps,
                       const QString &kind)
{
    ParticipantMedia *media = m_media.value(session);
    // The media object may report a stream after remove() has taken it out of the map.
    if (!media)
        return;
    const auto type = kind == u"video" ? media_signal::VIDEO : media_signal::AUDIO;
    for (const media_signal::TrackInfo &track : session->info().tracks()) {
        const QString sid = QString::fromStdString(track.sid());
        const bool named = std::any_of(media->sources().begin(), media->sources().end(),
                                       [&](const auto &source) { return source.trackId == sid; });
        if (track.type() != type || named)
            continue;
        media->bind(track, tee, caps);
        // The source just bound is read as the last in the list and offered to the rest of the
        // room, not back to its sender.
        for (SignalSession *other : room(session->grant().room)) {
            if (other != session)
                m_media.value(other)->subscribe(media->sources().constLast());
        }
        return;
    }
}

// Sends the participant's whole info, not just the change, to the room except the participant
// itself. Callers raise the version before they announce a change.
void MediaServer::announce(const SignalSession &session)
{
    media_signal::SignalResponse response;
    *response.mutable_update()->add_participants() = session.info();
    tellRoom(session.grant().room, response, &session);
}

// Goes to the whole room, the speaker included. The level is one of two fixed values, not the
// measured loudness.
void MediaServer::tellSpeaking(const QString &name, const std::string &sid, bool speaking)
{
    media_signal::SignalResponse response;
    auto *speaker = response.mutable_speakers_changed()->add_speakers();
    speaker->set_sid(sid);
    speaker->set_level(speaking ? 0.5f : 0.0f);
    speaker->set_active(speaking);
    tellRoom(name, response);
}

// Called by the 50 ms timer, so messages are handled on this object's thread and not on a
// streaming one.
void MediaServer::readBus()
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    // Every message is taken off, so that none piles up; only the meters' are read.
    while (GstMessage *message = gst_bus_pop(bus)) {
        // Loudness results come as element messages. The first media object to claim one ends the
        // search, as a message belongs to a single meter.
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
            for (ParticipantMedia *media : std::as_const(m_media)) {
                if (media->take(message))
                    break;
            }
        }
        // gst_bus_pop() hands over the reference, so it is released whether or not a meter took
        // the message.
        gst_message_unref(message);
    }
    gst_object_unref(bus);
}

// Reaches sessions only; bots have no connection to send to. With no `except` the whole room gets
// the message.
void MediaServer::tellRoom(const QString &name, const media_signal::SignalResponse &response,
                           const SignalSession *except)
{
    for (SignalSession *other : room(name)) {
        if (other != except)
            other->send(response);
    }
}

// Seats a bot in a room. Sessions already there are told of it first and then subscribed to its
// source, while those who come later get both from admit().
void MediaServer::addBot(const QString &name, const QString &identity, const QString &displayName,
                         std::shared_ptr<const BotPhrases> phrases)
{
    media_signal::ParticipantInfo info;
    info.set_sid(nextSid("PA_").toStdString());
    info.set_identity(identity.toStdString());
    info.set_name(displayName.toStdString());
    info.set_state(media_signal::ParticipantInfo::ACTIVE);
    info.set_joined_at(QDateTime::currentSecsSinceEpoch());
    info.set_version(1);
    auto bot = std::make_unique<SpeakingBot>(m_pipeline, std::move(phrases), std::move(info),
                                             nextSid("TR_"));
    // Moving the unique_ptr into m_bots leaves the bot where it is, so this pointer stays good for
    // as long as the bot is seated.
    SpeakingBot *seated = bot.get();
    connect(seated, &SpeakingBot::speakingChanged, this, [this, seated, name](bool speaking) {
        tellSpeaking(name, seated->info().sid(), speaking);
    });
    media_signal::SignalResponse update;
    *update.mutable_update()->add_participants() = seated->info();
    tellRoom(name, update);
    for (SignalSession *session : room(name))
        m_media.value(session)->subscribe(seated->source());
    m_bots.push_back({name, std::move(bot)});
}

// An unknown room or identity is ignored. The room is told after the bot is gone.
void MediaServer::removeBot(const QString &name, const QString &identity)
{
    const auto found = std::find_if(m_bots.begin(), m_bots.end(), [&](const SeatedBot &seated) {
        return seated.room == name && QString::fromStdString(seated.bot->info().identity()) == identity;
    });
    if (found == m_bots.end())
        return;
    media_signal::SignalResponse update;
    // The info is copied out, since erasing the entry destroys the bot that holds it.
    media_signal::ParticipantInfo *info = update.mutable_update()->add_participants();
    *info = found->bot->info();
    info->set_state(media_signal::ParticipantInfo::DISCONNECTED);
    info->set_version(info->version() + 1);
    m_bots.erase(found);   // its branch leaves the pipeline, and the others' copies of it end
    tellRoom(name, update);
}

QStringList MediaServer::bots(const QString &name) const
{
    QStringList out;
    for (const SeatedBot &seated : m_bots) {
        if (seated.room == name)
            out << QString::fromStdString(seated.bot->info().identity());
    }
    return out;
}

} // namespace tarvolin
