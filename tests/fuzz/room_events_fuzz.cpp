// The media client's events on arbitrary input, as the client reads them: a room is connected
// through a stand-in of the library, the input's events reach the client's event callback as the
// library's threads hand them over, and the room is left. Each event is a selector byte, two
// bytes of length and its bytes. The stand-in keeps the library's promises (every handle an
// event hands over is a fresh one, a room event names the room unless the selector says
// otherwise, a stream event names a stream the client opened, a frame's bytes are there), and
// whatever the events say, the client drops no handle twice and none it was never given.
#include "fuzz_support.h"

#include "voice/ffi/ffi_library.h"
#include "voice/ffi/ffi_room.h"

#include <QCoroTask>

#include <array>
#include <mutex>
#include <unordered_set>
#include <vector>

using namespace tarvolin;
namespace protobuf = google::protobuf;

namespace {

// What the stand-in library handed out and what it was asked; the client drops handles from
// the media thread as well.
struct Library
{
    std::mutex lock;
    std::uint64_t next = 1;
    std::unordered_set<std::uint64_t> live;
    FfiEntryPoints::Callback callback = nullptr;
    std::uint64_t room = 0;
    std::vector<std::uint64_t> audioStreams;
    std::vector<std::uint64_t> videoStreams;
    // The bytes of the last response, alive until its handle is dropped; here every request
    // comes from the Qt thread.
    std::string answer;

    std::uint64_t mint()
    {
        const std::lock_guard guard(lock);
        live.insert(next);
        return next++;
    }
    bool drop(std::uint64_t handle)
    {
        const std::lock_guard guard(lock);
        return live.erase(handle) == 1;
    }
};

Library library;

bool isHandle(const protobuf::Descriptor *type)
{
    return type == proto::FfiOwnedHandle::descriptor();
}

// Gives every handle that `message` holds a fresh id, as the library hands over each handle once.
void renew(protobuf::Message &message)
{
    const protobuf::Reflection *reflection = message.GetReflection();
    std::vector<const protobuf::FieldDescriptor *> fields;
    reflection->ListFields(message, &fields);
    for (const protobuf::FieldDescriptor *field : fields) {
        if (field->cpp_type() != protobuf::FieldDescriptor::CPPTYPE_MESSAGE)
            continue;
        const int count = field->is_repeated() ? reflection->FieldSize(message, field) : 1;
        for (int i = 0; i < count; ++i) {
            protobuf::Message *inner = field->is_repeated()
                                           ? reflection->MutableRepeatedMessage(&message, field, i)
                                           : reflection->MutableMessage(&message, field);
            if (isHandle(field->message_type()))
                static_cast<proto::FfiOwnedHandle *>(inner)->set_id(library.mint());
            else
                renew(*inner);
        }
    }
}

// Sets a fresh handle in every handle field of `message` and of its parts, present or not.
void mintAll(protobuf::Message &message, int depth = 0)
{
    const protobuf::Descriptor *type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const protobuf::FieldDescriptor *field = type->field(i);
        if (field->is_repeated() || field->cpp_type() != protobuf::FieldDescriptor::CPPTYPE_MESSAGE
            || field->containing_oneof())
            continue;
        protobuf::Message *inner = message.GetReflection()->MutableMessage(&message, field);
        if (isHandle(field->message_type()))
            static_cast<proto::FfiOwnedHandle *>(inner)->set_id(library.mint());
        else if (depth < 3)
            mintAll(*inner, depth + 1);
    }
}

void hand(const proto::FfiEvent &event)
{
    const std::string bytes = event.SerializePartialAsString();
    library.callback(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

// The library's answer to a request, and the callback of an asynchronous one, at once.
proto::FfiResponse respond(const proto::FfiRequest &request)
{
    proto::FfiResponse response;
    const auto *which = request.GetReflection()->GetOneofFieldDescriptor(
        request, request.GetDescriptor()->FindOneofByName("message"));
    const auto *answered = which ? response.GetDescriptor()->FindFieldByName(which->name()) : nullptr;
    if (!answered)
        return response;
    protobuf::Message *body = response.GetReflection()->MutableMessage(&response, answered);
    mintAll(*body);
    const protobuf::Message &asked = request.GetReflection()->GetMessage(request, which);
    const auto *asyncId = asked.GetDescriptor()->FindFieldByName("request_async_id");
    if (!asyncId || !asked.GetReflection()->HasField(asked, asyncId))
        return response;
    const std::uint64_t id = asked.GetReflection()->GetUInt64(asked, asyncId);
    body->GetReflection()->SetUInt64(body, body->GetDescriptor()->FindFieldByName("async_id"), id);
    proto::FfiEvent callback;
    const auto *called = callback.GetDescriptor()->FindFieldByName(which->name());
    if (!called)
        return response;
    protobuf::Message *done = callback.GetReflection()->MutableMessage(&callback, called);
    done->GetReflection()->SetUInt64(done, done->GetDescriptor()->FindFieldByName("async_id"), id);
    if (request.has_connect()) {
        auto *result = callback.mutable_connect()->mutable_result();
        library.room = library.mint();
        result->mutable_room()->mutable_handle()->set_id(library.room);
        result->mutable_room()->mutable_info()->set_name("voice:1");
        result->mutable_local_participant()->mutable_handle()->set_id(library.mint());
        result->mutable_local_participant()->mutable_info()->set_identity("1");
    }
    hand(callback);
    return response;
}

std::uint64_t request(const std::uint8_t *data, std::size_t size, const std::uint8_t **answer,
                      std::size_t *answerSize)
{
    proto::FfiRequest asked;
    if (!asked.ParsePartialFromArray(data, int(size)))
        return 0;
    const proto::FfiResponse response = respond(asked);
    if (response.has_new_audio_stream())
        library.audioStreams.push_back(response.new_audio_stream().stream().handle().id());
    if (response.has_new_video_stream())
        library.videoStreams.push_back(response.new_video_stream().stream().handle().id());
    library.answer = response.SerializePartialAsString();
    *answer = reinterpret_cast<const std::uint8_t *>(library.answer.data());
    *answerSize = library.answer.size();
    return library.mint();
}

const FfiEntryPoints kStandIn{
    [](FfiEntryPoints::Callback callback, bool, const char *, const char *) {
        library.callback = callback;
    },
    request,
    [](std::uint64_t handle) { return library.drop(handle); },
    [] {},
};

// Where frames' bytes are, as the library promises them.
std::array<std::int16_t, 4800 * 8> samples{};
std::array<std::uint8_t, 64 * 256> pixels{};

std::uint64_t pick(const std::vector<std::uint64_t> &streams, std::uint8_t selector,
                   std::uint64_t otherwise)
{
    return streams.empty() ? otherwise : streams[selector % streams.size()];
}

// The event as the library would send it.
void keepPromises(proto::FfiEvent &event, std::uint8_t selector)
{
    renew(event);
    if (event.has_room_event() && !(selector & 0x80))
        event.mutable_room_event()->set_room_handle(library.room);
    if (event.has_audio_stream_event()) {
        auto *stream = event.mutable_audio_stream_event();
        stream->set_stream_handle(pick(library.audioStreams, selector, stream->stream_handle()));
        if (stream->has_frame_received()) {
            auto *info = stream->mutable_frame_received()->mutable_frame()->mutable_info();
            info->set_num_channels(std::min(info->num_channels(), 8u));
            info->set_samples_per_channel(std::min(info->samples_per_channel(), 4800u));
            info->set_data_ptr(reinterpret_cast<std::uintptr_t>(samples.data()));
        }
    }
    if (event.has_video_stream_event()) {
        auto *stream = event.mutable_video_stream_event();
        stream->set_stream_handle(pick(library.videoStreams, selector, stream->stream_handle()));
        if (stream->has_frame_received()) {
            auto *info = stream->mutable_frame_received()->mutable_buffer()->mutable_info();
            info->set_width(std::min(info->width(), 64u));
            info->set_height(std::min(info->height(), 64u));
            if (info->has_stride())
                info->set_stride(std::clamp(info->stride(), info->width() * 4, 256u));
            if (info->data_ptr())
                info->set_data_ptr(reinterpret_cast<std::uintptr_t>(pixels.data()));
        }
    }
}

// Runs `task` to its end; a failure of the room is an answer, not a finding.
void settle(QCoro::Task<> task)
{
    try {
        QCoro::waitFor(std::move(task));
    } catch (const MediaError &) {
    }
}

// Kept to the process's end, past the statics that its destructor would touch.
std::shared_ptr<FfiClient> *client = nullptr;

} // namespace

namespace tarvolin::ffi_library {

const FfiEntryPoints &entryPoints()
{
    return kStandIn;
}

} // namespace tarvolin::ffi_library

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No sound server: the speaker of a stream fails at once, as it does on a machine without one.
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    fuzz::start(fuzz::App::Gui);
    client = new std::shared_ptr<FfiClient>(FfiClient::acquire());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    library.audioStreams.clear();
    library.videoStreams.clear();
    {
        FfiRoom room(*client, std::chrono::milliseconds(2000), std::chrono::milliseconds(2000));
        settle(room.connectTo(QStringLiteral("ws://127.0.0.1:1"), QStringLiteral("ticket")));
        for (size_t at = 0; at + 3 <= size;) {
            const std::uint8_t selector = data[at];
            const size_t length = std::min<size_t>((data[at + 1] << 8) | data[at + 2], size - at - 3);
            const auto *bytes = data + at + 3;
            at += 3 + length;
            proto::FfiEvent event;
            if (!event.ParsePartialFromArray(bytes, int(length))) {
                library.callback(bytes, length);   // read and refused by the client
                continue;
            }
            keepPromises(event, selector);
            hand(event);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        if (room.state() != RoomState::Disconnected)
            settle(room.leave());
    }
    QCoreApplication::processEvents();
    fuzz::require(FfiHandle::unknownDrops() == 0, "a handle dropped twice or never given");
    fuzz::require(FfiHandle::live() == 0, "a handle kept after its room went");
    return 0;
}
