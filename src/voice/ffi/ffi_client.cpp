#include "voice/ffi/ffi_client.h"

#include "voice/ffi/audio_ring.h"
#include "voice/ffi/ffi_library.h"
#include "voice/ffi/ffi_log.h"
#include "voice/media_room.h"

#include <QPointer>

#include <QCoroSignal>

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace tarvolin {

namespace {

std::mutex g_clientMutex;
std::weak_ptr<FfiClient> g_client;
// The client that events go to; set and cleared under the mutex, read by the library's threads.
FfiClient *g_receiver = nullptr;
// Async ids count on across clients: a request of a disposed client may still be answered, and
// must not be taken for a request of the next one.
std::atomic<std::uint64_t> g_nextAsyncId{1};
// The rings of the remote audio streams, by stream handle; written by the library's threads.
std::mutex g_tapsMutex;
std::unordered_map<std::uint64_t, std::shared_ptr<AudioRing>> g_taps;

// Takes a remote audio frame into its stream's ring on the library's thread; false for any other
// event.
bool tookFrame(const proto::FfiEvent &event)
{
    if (!event.has_audio_stream_event() || !event.audio_stream_event().has_frame_received())
        return false;
    const auto &frame = event.audio_stream_event().frame_received().frame();
    const FfiHandle owned(frame.handle().id());
    const auto &info = frame.info();
    const auto *samples = reinterpret_cast<const std::int16_t *>(info.data_ptr());
    const std::size_t count = std::size_t(info.samples_per_channel()) * info.num_channels();
    std::lock_guard lock(g_tapsMutex);
    if (const auto found = g_taps.find(event.audio_stream_event().stream_handle());
        found != g_taps.end() && samples)
        found->second->write({samples, count});
    return true;
}

// The async ids of the calls whose answers someone waits for.
std::mutex g_awaitedMutex;
std::unordered_set<std::uint64_t> g_awaited;

void setAwaited(std::uint64_t asyncId, bool awaited)
{
    std::lock_guard lock(g_awaitedMutex);
    if (awaited)
        g_awaited.insert(asyncId);
    else
        g_awaited.erase(asyncId);
}

// Answers to posted frames come a hundred times a second: only a failure matters, told here.
bool tookCaptureAnswer(const proto::FfiEvent &event)
{
    if (!event.has_capture_audio_frame())
        return false;
    {
        std::lock_guard lock(g_awaitedMutex);
        if (g_awaited.count(event.capture_audio_frame().async_id()))
            return false;
    }
    if (event.capture_audio_frame().has_error())
        qCWarning(lcMedia).noquote()
            << "media client: a captured frame failed:"
            << QString::fromStdString(redacted(event.capture_audio_frame().error()));
    return true;
}

// The message of a request's or an event's one case, or null when no case is set.
google::protobuf::Message *caseOf(google::protobuf::Message &message)
{
    const auto *oneof = message.GetDescriptor()->FindOneofByName("message");
    const auto *reflection = message.GetReflection();
    const auto *field = reflection->GetOneofFieldDescriptor(message, oneof);
    if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_MESSAGE)
        return nullptr;
    return reflection->MutableMessage(&message, field);
}

// The uint64 field `name` of the case, or null when it has none.
const google::protobuf::FieldDescriptor *idField(const google::protobuf::Message &message,
                                                 const char *name)
{
    const auto *field = message.GetDescriptor()->FindFieldByName(name);
    return field && field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_UINT64
               ? field
               : nullptr;
}

// Drops the handles that a room event hands over, for an event that nobody takes (a room already
// gone, or never ours); an event that hands over none drops nothing.
void dropOwned(const proto::RoomEvent &event)
{
    FfiHandle participant(event.participant_connected().info().handle().id());
    FfiHandle publication(event.track_published().publication().handle().id());
    FfiHandle track(event.track_subscribed().track().handle().id());
}

} // namespace

std::shared_ptr<FfiClient> FfiClient::acquire()
{
    if (auto client = g_client.lock())
        return client;
    const FfiEntryPoints &entries = ffi_library::entryPoints();
    std::shared_ptr<FfiClient> client(new FfiClient);
    {
        std::lock_guard lock(g_clientMutex);
        g_receiver = client.get();
    }
    // Logs come as events, so that they pass our filter before they reach a log.
    entries.initialize(&FfiClient::onEvent, true, "cpp", TARVOLIN_VERSION);
    g_client = client;
    return client;
}

FfiClient::FfiClient()
{
    m_mediaThread.setObjectName(QStringLiteral("media"));
    m_mediaThread.start(QThread::TimeCriticalPriority);
}

FfiClient::~FfiClient()
{
    // What lives there goes first (its deferred deletes run as the thread ends).
    m_mediaThread.quit();
    m_mediaThread.wait();
    {
        std::lock_guard lock(g_tapsMutex);
        g_taps.clear();
    }
    ffi_library::entryPoints().dispose();
    {
        std::lock_guard lock(g_clientMutex);
        g_receiver = nullptr;
    }
    // Waiters resume from the loop, not from here: each holds its call.
    for (auto &[id, call] : m_calls) {
        QMetaObject::invokeMethod(
            call.get(), [call = call] { call->fail("the media client was disposed"); },
            Qt::QueuedConnection);
    }
}

void FfiClient::onEvent(const std::uint8_t *data, std::size_t size)
{
    auto event = std::make_shared<proto::FfiEvent>();
    if (!event->ParsePartialFromArray(data, static_cast<int>(size))) {
        qCWarning(lcMedia) << "media client: an event could not be read";
        return;
    }
    {
        std::lock_guard lock(g_clientMutex);
        if (!g_receiver)
            return;
    }
    if (tookFrame(*event) || tookCaptureAnswer(*event))
        return;
    std::lock_guard lock(g_clientMutex);
    if (!g_receiver)
        return;
    FfiClient *receiver = g_receiver;
    QMetaObject::invokeMethod(
        receiver, [receiver, event = std::move(event)] { receiver->deliver(*event); },
        Qt::QueuedConnection);
}

proto::FfiResponse FfiClient::request(const proto::FfiRequest &request)
{
    const std::string bytes = request.SerializePartialAsString();
    const std::uint8_t *answer = nullptr;
    std::size_t answerSize = 0;
    const FfiHandle buffer(ffi_library::entryPoints().request(
        reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(), &answer, &answerSize));
    proto::FfiResponse response;
    if (!buffer || !response.ParsePartialFromArray(answer, static_cast<int>(answerSize)))
        throw MediaError("the media client refused a request");
    return response;
}

std::uint64_t FfiClient::numbered(proto::FfiRequest &request)
{
    // Every asynchronous request carries an id of ours: one the library made up could be the id
    // of a call of ours still waiting.
    google::protobuf::Message *body = caseOf(request);
    const auto *idOfRequest = body ? idField(*body, "request_async_id") : nullptr;
    if (!idOfRequest)
        throw MediaError("not an asynchronous request");
    const std::uint64_t asyncId = g_nextAsyncId++;
    body->GetReflection()->SetUInt64(body, idOfRequest, asyncId);
    return asyncId;
}

QCoro::Task<proto::FfiEvent> FfiClient::call(proto::FfiRequest request)
{
    return call(std::move(request), std::chrono::milliseconds(-1), {});
}

QCoro::Task<proto::FfiEvent> FfiClient::call(proto::FfiRequest request,
                                             std::chrono::milliseconds timeout, Late late)
{
    const std::uint64_t asyncId = numbered(request);
    // Known before it is sent: its answer may come before the request returns.
    auto call = std::make_shared<FfiCall>();
    m_calls.emplace(asyncId, call);
    setAwaited(asyncId, true);
    try {
        this->request(request);
    } catch (...) {
        m_calls.erase(asyncId);
        setAwaited(asyncId, false);
        throw;
    }
    // From here on only the call is touched: the client may be gone when this resumes.
    const auto answered = co_await qCoro(call.get(), &FfiCall::finished, timeout);
    if (!answered) {
        call->late = std::move(late);
        throw MediaError("the media client did not answer in time");
    }
    if (!call->error.empty())
        throw MediaError(call->error);
    co_return call->event;
}

void FfiClient::post(proto::FfiRequest request)
{
    numbered(request);
    this->request(request);
}

void FfiClient::listen(std::uint64_t handle, Listener listener)
{
    m_listeners[handle] = std::move(listener);
}

void FfiClient::forget(std::uint64_t handle)
{
    m_listeners.erase(handle);
}

void FfiClient::tap(std::uint64_t handle, std::shared_ptr<AudioRing> ring)
{
    std::lock_guard lock(g_tapsMutex);
    g_taps[handle] = std::move(ring);
}

void FfiClient::untap(std::uint64_t handle)
{
    std::lock_guard lock(g_tapsMutex);
    g_taps.erase(handle);
}

void FfiClient::deliver(proto::FfiEvent &event)
{
    switch (event.message_case()) {
    case proto::FfiEvent::kLogs:
        logRecords(event.logs());
        return;
    case proto::FfiEvent::kPanic:
        qCCritical(lcMedia).noquote() << "media client panicked:"
                                      << QString::fromStdString(redacted(event.panic().message()));
        return;
    case proto::FfiEvent::kRoomEvent:
    case proto::FfiEvent::kAudioStreamEvent:
    case proto::FfiEvent::kVideoStreamEvent: {
        const std::uint64_t handle = event.has_room_event() ? event.room_event().room_handle()
                                     : event.has_audio_stream_event()
                                         ? event.audio_stream_event().stream_handle()
                                         : event.video_stream_event().stream_handle();
        // A frame nobody listens to any more is still the library's memory until dropped.
        FfiHandle frame(event.has_audio_stream_event()
                            ? event.audio_stream_event().frame_received().frame().handle().id()
                            : event.video_stream_event().frame_received().buffer().handle().id());
        if (auto found = m_listeners.find(handle); found != m_listeners.end()) {
            const Listener listener = found->second;   // it may forget itself
            // Nothing thrown may reach the event loop.
            try {
                listener(event);
            } catch (const std::exception &error) {
                qCWarning(lcMedia).noquote() << "media client: an event failed:" << error.what();
            }
        } else if (event.has_room_event()) {
            dropOwned(event.room_event());
        }
        return;
    }
    default:
        break;
    }
    google::protobuf::Message *body = caseOf(event);
    const auto *idOfEvent = body ? idField(*body, "async_id") : nullptr;
    if (!idOfEvent)
        return;
    const std::uint64_t asyncId = body->GetReflection()->GetUInt64(*body, idOfEvent);
    const auto found = m_calls.find(asyncId);
    if (found == m_calls.end()) {
        // A posted request: only its failure matters.
        const auto *error = body->GetDescriptor()->FindFieldByName("error");
        if (error && error->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_STRING
            && body->GetReflection()->HasField(*body, error)) {
            qCWarning(lcMedia).noquote()
                << "media client:" << QString::fromStdString(body->GetDescriptor()->name())
                << "failed:"
                << QString::fromStdString(redacted(body->GetReflection()->GetString(*body, error)));
        }
        return;
    }
    const std::shared_ptr<FfiCall> call = found->second;
    m_calls.erase(found);
    setAwaited(asyncId, false);
    call->finish(std::move(event));
}

void FfiCall::finish(proto::FfiEvent answer)
{
    if (late) {
        late(answer);
        return;
    }
    event = std::move(answer);
    Q_EMIT finished();
}

void FfiCall::fail(std::string why)
{
    error = std::move(why);
    Q_EMIT finished();
}

} // namespace tarvolin
