/*
 * Carries a connection to a media room from request to teardown and looks up what is in it.
 * connectTo() sends the request and waits; adoptConnection() then fills in the local participant,
 * the remote ones and their publications, and starts the event flow that keeps them current.
 * leave(), dispose() and a lost connection end in tearDown(), which empties that state. The calls
 * that wait note m_attempt first and compare it afterwards, so an answer for a connection that has
 * ended is not applied to the next one.
 */
#include "voice/ffi/ffi_room.h"

#include "voice/ffi/call_audio.h"
#include "voice/ffi/capture_chain.h"
#include "voice/ffi/ffi_log.h"
#include "voice/ffi/ffi_values.h"
#include "voice/ffi/sound_device_watch.h"

#include <QPointer>

namespace tarvolin {

namespace {

// The library overruns its own connect time-out by a few seconds, so it is given less than the
// room promises, and the room's own timer holds the promise.
constexpr std::uint64_t kLibraryConnectTimeoutMs = 10000;

// Closes a room that arrived after its owner went, and drops every handle its answer holds.
void release(FfiClient &client, const proto::ConnectCallback::Result &result)
{
    // Wrapped at once, so each handle is dropped when its wrapper goes out of scope; the room's
    // lasts to the end of the function, after the disconnect that names it was posted.
    FfiHandle room(result.room().handle().id());
    FfiHandle local(result.local_participant().handle().id());
    proto::FfiRequest disconnect;
    disconnect.mutable_disconnect()->set_room_handle(room.id());
    client.post(disconnect);
    for (const auto &remote : result.participants()) {
        FfiHandle participant(remote.participant().handle().id());
        for (const auto &publication : remote.publications())
            FfiHandle(publication.handle().id());
    }
}

} // namespace

FfiRoom::FfiRoom(std::shared_ptr<FfiClient> client, std::chrono::milliseconds connectTimeout,
                 std::chrono::milliseconds callTimeout)
    : m_client(std::move(client)), m_connectTimeout(connectTimeout), m_callTimeout(callTimeout)
{
    // A device change can still arrive between dispose() and destruction, hence the check on
    // m_disposed.
    connect(new SoundDeviceWatch(this), &SoundDeviceWatch::changed, this, [this] {
        if (!m_disposed)
            Q_EMIT devicesChanged();
    });
}

FfiRoom::~FfiRoom()
{
    dispose();
}

void FfiRoom::checkUsable() const
{
    if (m_disposed)
        throw MediaError("the room was disposed");
}

void FfiRoom::setState(RoomState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT changed();
}

// Works only from Disconnected and moves to Connecting before the wait, so a second call made
// meanwhile throws instead of starting another connection.
QCoro::Task<> FfiRoom::connectTo(QString url, QString token)
{
    checkUsable();
    if (m_state != RoomState::Disconnected)
        throw MediaError("the room is already connected");
    setState(RoomState::Connecting);
    proto::FfiRequest request;
    auto *connect = request.mutable_connect();
    connect->set_url(url.toStdString());
    connect->set_token(token.toStdString());
    auto *options = connect->mutable_options();
    options->set_auto_subscribe(true);
    options->set_join_retries(0);
    options->set_connect_timeout_ms(kLibraryConnectTimeoutMs);
    // The signal of two connections, at the path every server of the protocol answers: asked for
    // one connection, the library tries a newer path first and falls back on a refusal, a lost
    // round trip and a warning on every join.
    options->set_single_peer_connection(false);
    // The answer may come after this room went; the library must still be there to take it.
    const std::shared_ptr<FfiClient> client = m_client;
    // Past the wait this object may be deleted, so only locals are touched until self has been
    // tested.
    QPointer self(this);
    const int attempt = ++m_attempt;
    proto::FfiEvent answer;
    // The failure is kept instead of thrown on the spot, because the state may be reset only once
    // it is known that the room still exists and this attempt is current.
    std::string failure;
    try {
        // A room that comes too late is closed at once; the client outlives its calls.
        FfiClient *owner = client.get();
        answer =
            co_await client->call(request, m_connectTimeout, [owner](const proto::FfiEvent &late) {
                if (late.connect().has_result())
                    release(*owner, late.connect().result());
            });
        if (answer.connect().has_error())
            failure = redacted(answer.connect().error());
    } catch (const MediaError &error) {
        failure = error.what();
    }
    // self is tested first, since the members can be read only while the object lives. Traced from
    // a new room: connectTo() makes the attempt 1, leave() during the wait makes it 2 and its
    // tearDown() 3, so the answer finds 3 instead of 1 and its room is closed, not adopted.
    if (!self || m_disposed || m_attempt != attempt) {
        if (answer.connect().has_result())
            release(*client, answer.connect().result());
        throw MediaError(!self || m_disposed ? "the room was disposed"
                                             : "the room was left while connecting");
    }
    if (!failure.empty()) {
        setState(RoomState::Disconnected);
        if (isRefusal(failure))
            throw MediaRefused(failure);
        throw MediaError(failure);
    }
    adoptConnection(answer.connect().result());
}

// Those already present are taken over without participantConnected or trackPublished; listeners
// learn of them from the changed() of the final setState().
void FfiRoom::adoptConnection(const proto::ConnectCallback::Result &result)
{
    m_room = FfiHandle(result.room().handle().id());
    m_name = text(result.room().info().name());
    m_local.identity = text(result.local_participant().info().identity());
    m_local.handle = FfiHandle(result.local_participant().handle().id());
    for (const auto &remote : result.participants()) {
        auto participant = std::make_unique<Participant>();
        participant->identity = text(remote.participant().info().identity());
        participant->handle = FfiHandle(remote.participant().handle().id());
        for (const auto &owned : remote.publications()) {
            auto publication = std::make_unique<Publication>();
            publication->info = publicationOf(owned.info());
            publication->handle = FfiHandle(owned.handle().id());
            participant->publications.push_back(std::move(publication));
        }
        m_remotes.push_back(std::move(participant));
    }
    // Listening starts before the library is told that the room is ready, so the events that
    // follow find their handler. The handler holds a bare this, which is why tearDown() must
    // forget the room's id.
    m_client->listen(m_room.id(),
                     [this](const proto::FfiEvent &event) { onEvent(event.room_event()); });
    proto::FfiRequest ready;
    ready.mutable_ready_for_room_event()->set_room_handle(m_room.id());
    m_client->request(ready);
    setState(RoomState::Connected);
}

// If the connection is lost during the wait, tearDown() has raised m_attempt again, for example
// from 2 to 3, and the call returns without a second disconnected().
QCoro::Task<> FfiRoom::leave()
{
    checkUsable();
    const int attempt = ++m_attempt;
    if (m_room) {
        proto::FfiRequest request;
        auto *disconnect = request.mutable_disconnect();
        disconnect->set_room_handle(m_room.id());
        disconnect->set_reason(proto::CLIENT_INITIATED);
        const std::shared_ptr<FfiClient> client = m_client;
        QPointer self(this);
        try {
            co_await client->call(request, m_callTimeout, {});
        } catch (const MediaError &error) {
            // Left all the same: a library that does not answer must not hold the call.
            qCWarning(lcMedia) << "room: the leave was not answered:" << error.what();
        }
        if (!self || m_disposed)
            throw MediaError("the room was disposed");
        // Lost meanwhile: the loss was told already.
        if (m_attempt != attempt)
            co_return;
    }
    tearDown();
    setState(RoomState::Disconnected);
    Q_EMIT disconnected();
}

// Does its work once and emits nothing itself: the disconnect is posted without waiting, and
// m_state is written directly because setState() would emit changed(). m_disposed stays true, so
// checkUsable() throws from then on.
void FfiRoom::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_room) {
        proto::FfiRequest request;
        request.mutable_disconnect()->set_room_handle(m_room.id());
        m_client->post(request);
    }
    tearDown();
    m_state = RoomState::Disconnected;
}

// The order matters: streams are stopped while m_audio and the publications still exist, and the
// room's id is used for forget() before its handle is reset. Raising m_attempt tells calls still
// waiting that their connection has ended.
void FfiRoom::tearDown()
{
    ++m_attempt;
    for (const auto &remote : m_remotes) {
        for (const auto &publication : remote->publications)
            stopStream(*publication);
    }
    m_remotes.clear();
    if (m_audio) {
        m_audio->dispose();
        m_audio = nullptr;
    }
    m_microphone.reset();
    m_screen.reset();
    m_camera.reset();
    m_local = Participant();
    if (m_room)
        m_client->forget(m_room.id());
    m_room.reset();
    m_name.clear();
}

RoomParticipant FfiRoom::snapshot(const Participant &participant)
{
    RoomParticipant out;
    out.identity = participant.identity;
    out.speaking = participant.speaking;
    for (const auto &publication : participant.publications)
        out.publications.append(publication->info);
    return out;
}

std::optional<RoomParticipant> FfiRoom::localParticipant() const
{
    // The handle is set by adoptConnection() and cleared by tearDown(), so it tells whether there
    // is a connection.
    if (!m_local.handle)
        return std::nullopt;
    return snapshot(m_local);
}

QList<RoomParticipant> FfiRoom::remoteParticipants() const
{
    QList<RoomParticipant> out;
    for (const auto &remote : m_remotes)
        out.append(snapshot(*remote));
    return out;
}

// A remote's pointer survives additions to m_remotes, whose elements are held by unique_ptr, but
// not its own removal or tearDown().
FfiRoom::Participant *FfiRoom::participant(const QString &identity)
{
    if (identity == m_local.identity)
        return &m_local;
    for (const auto &remote : m_remotes) {
        if (remote->identity == identity)
            return remote.get();
    }
    return nullptr;
}

// Searches our own publications before the remote ones; identity may be null and is written only
// on a match.
FfiRoom::Publication *FfiRoom::publication(const QString &trackSid, QString *identity)
{
    const auto findIn = [&](Participant &owner) -> Publication * {
        for (const auto &candidate : owner.publications) {
            if (candidate->info.sid != trackSid)
                continue;
            if (identity)
                *identity = owner.identity;
            return candidate.get();
        }
        return nullptr;
    };
    if (Publication *found = findIn(m_local))
        return found;
    for (const auto &remote : m_remotes) {
        if (Publication *found = findIn(*remote))
            return found;
    }
    return nullptr;
}

} // namespace tarvolin
