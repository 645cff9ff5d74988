// FfiRoom on a scripted stand-in for the media client's library: answers that come after the
// connection went, answers that never come, and events of a room that nobody listens to.
#include "voice/ffi/ffi_room.h"

#include "support/async.h"

#include <QMediaDevices>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace tarvolin {

namespace {

using Callback = void (*)(const std::uint8_t *data, std::size_t size);

// What the stand-in does, and what it saw. Its handles count from 1000; answers' buffers are
// handles too, as in the real library.
struct FakeLibrary
{
    Callback callback = nullptr;
    std::uint64_t nextHandle = 1000;
    std::map<std::uint64_t, std::string> buffers;   // answers not yet dropped
    std::set<std::uint64_t> owned;                   // handles handed over and not yet dropped
    // Counts drops of a number that is in neither container: one never handed out, or one dropped
    // twice. TearDown wants this at 0.
    int unknownDrops = 0;
    std::vector<proto::FfiRequest> requests;
    // Request cases that get their first answer but never their callback.
    std::set<std::string> unanswered;
    // Whether a publish is answered only after the room tells of a server disconnect.
    bool disconnectBeforePublish = false;
    // Handle given by the latest connect; the scripted server disconnect is addressed to it.
    std::uint64_t room = 0;
    // Kept so that a test can look it up in owned and see whether the room has let go of the
    // publication.
    std::uint64_t lastPublication = 0;
    std::vector<proto::FfiEvent> heldAnswers;   // callbacks kept back (unanswered)

    // Takes the next number and books it as owed: it stays in owned until fake_media_drop_handle
    // gets it back.
    std::uint64_t hand()
    {
        const std::uint64_t handle = nextHandle++;
        owned.insert(handle);
        return handle;
    }
    // Runs the client's callback on the calling thread. The bytes live in a local string, so they
    // are valid only until the callback returns. Called through fake(), it also holds the lock all
    // that time. The partial form serializes even if a required field was left unset.
    void send(const proto::FfiEvent &event)
    {
        const std::string bytes = event.SerializePartialAsString();
        callback(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
    // Everything but the callback goes back to its start, and handles count from 1000 again. The
    // callback has to survive, since it is set when the client initializes the library, before
    // SetUp resets, and send() would otherwise call a null pointer.
    void reset()
    {
        *this = FakeLibrary{callback};
    }
};

// The stand-in under its lock, for as long as the expression that asked for it: the media thread
// captures and drops handles while the test reads what the stand-in saw. Recursive, since an
// answer sent from inside a request can drop handles on the same thread.
class LockedLibrary
{
public:
    LockedLibrary()
        : m_lock(mutex())
    {
    }
    // The pointer is guarded only while this object lives. For a temporary from fake() that is the
    // end of the full expression, so don't store the pointer or a reference got through it.
    FakeLibrary *operator->() const { return &library(); }

private:
    static std::recursive_mutex &mutex()
    {
        static std::recursive_mutex lock;
        return lock;
    }
    static FakeLibrary &library()
    {
        static FakeLibrary instance;
        return instance;
    }
    std::unique_lock<std::recursive_mutex> m_lock;
};

// Each call locks anew. An expression such as fake()->owned.count(fake()->lastPublication) holds
// two locks on one thread at once, which also needs the recursive mutex.
LockedLibrary fake()
{
    return LockedLibrary();
}

// The first answer of the request's case, with its async id where it has one.
proto::FfiResponse answerOf(const proto::FfiRequest &request, std::uint64_t &asyncId,
                            std::string &caseName)
{
    proto::FfiResponse response;
    const auto *reflection = request.GetReflection();
    // The request must have a case set. Its field name serves as the key from here on: it finds
    // the answer's field and is what the unanswered set is matched against.
    const auto *field =
        reflection->GetOneofFieldDescriptor(request, request.GetDescriptor()->FindOneofByName("message"));
    caseName = field->name();
    const auto &body = reflection->GetMessage(request, field);
    // Requests without this field are answered at once and have no callback to match, so their id
    // is 0.
    const auto *idField = body.GetDescriptor()->FindFieldByName("request_async_id");
    asyncId = idField ? body.GetReflection()->GetUInt64(body, idField) : 0;
    const auto *answerField = response.GetDescriptor()->FindFieldByName(caseName);
    // Asking for the mutable message selects the answer's case even if nothing is written into it,
    // so an empty answer still says which request it belongs to.
    auto *answer = response.GetReflection()->MutableMessage(&response, answerField);
    if (const auto *id = answer->GetDescriptor()->FindFieldByName("async_id"))
        answer->GetReflection()->SetUInt64(answer, id, asyncId);
    return response;
}

} // namespace

extern "C" {

void fake_media_initialize(Callback callback)
{
    fake()->callback = callback;
}

// Records the request, builds its first answer and, for cases that have one, the callback event. A
// callback that isn't held back is sent before this function returns, so the client gets it before
// it has read the first answer with the async id.
std::uint64_t fake_media_request(const std::uint8_t *data, std::size_t size,
                                 const std::uint8_t **out, std::size_t *outSize)
{
    // A named lock spans the whole request, so another thread sees either nothing of it or all of
    // it.
    const LockedLibrary library = fake();
    proto::FfiRequest request;
    request.ParsePartialFromArray(data, int(size));
    library->requests.push_back(request);
    std::uint64_t asyncId = 0;
    std::string caseName;
    proto::FfiResponse response = answerOf(request, asyncId, caseName);
    proto::FfiEvent callback;
    switch (request.message_case()) {
    case proto::FfiRequest::kConnect: {
        auto *result = callback.mutable_connect()->mutable_result();
        // The room and the local participant each get an owned handle, and the client has to drop
        // both. If connect is the first request after a reset, the room is 1000, the participant
        // 1001 and the answer's buffer 1002.
        library->room = library->hand();
        result->mutable_room()->mutable_handle()->set_id(library->room);
        result->mutable_room()->mutable_info()->set_name("voice:2074");
        result->mutable_local_participant()->mutable_handle()->set_id(library->hand());
        auto *info = result->mutable_local_participant()->mutable_info();
        info->set_sid("PA_1");
        info->set_name("Mira");
        info->set_identity("1001");
        callback.mutable_connect()->set_async_id(asyncId);
        break;
    }
    case proto::FfiRequest::kDisconnect:
        callback.mutable_disconnect()->set_async_id(asyncId);
        break;
    case proto::FfiRequest::kPublishTrack: {
        auto *publication = callback.mutable_publish_track()->mutable_publication();
        library->lastPublication = library->hand();
        publication->mutable_handle()->set_id(library->lastPublication);
        publication->mutable_info()->set_sid("TR_1");
        publication->mutable_info()->set_name("microphone");
        publication->mutable_info()->set_kind(proto::KIND_AUDIO);
        publication->mutable_info()->set_source(proto::SOURCE_MICROPHONE);
        publication->mutable_info()->set_muted(false);
        publication->mutable_info()->set_remote(false);
        callback.mutable_publish_track()->set_async_id(asyncId);
        // The publication's handle is already in owned here. The disconnect goes out first, the
        // publish callback only after the switch, so the room receives a publication when its
        // connection is already lost.
        if (library->disconnectBeforePublish) {
            proto::FfiEvent lost;
            lost.mutable_room_event()->set_room_handle(library->room);
            lost.mutable_room_event()->mutable_disconnected()->set_reason(proto::UNKNOWN_REASON);
            library->send(lost);
        }
        break;
    }
    case proto::FfiRequest::kUnpublishTrack:
        callback.mutable_unpublish_track()->set_async_id(asyncId);
        break;
    // This case and the next two hand their handle over in the first answer. They leave the
    // callback event unset, so nothing is sent for them below.
    case proto::FfiRequest::kCreateAudioTrack:
        response.mutable_create_audio_track()->mutable_track()->mutable_handle()->set_id(
            library->hand());
        break;
    case proto::FfiRequest::kNewAudioSource:
        response.mutable_new_audio_source()->mutable_source()->mutable_handle()->set_id(
            library->hand());
        break;
    case proto::FfiRequest::kNewApm:
        response.mutable_new_apm()->mutable_apm()->mutable_handle()->set_id(library->hand());
        break;
    default:
        break;
    }
    // Buffers share the counter with handles, so a number is never both, but they aren't put in
    // owned.
    const std::uint64_t buffer = library->nextHandle++;
    // The reference is to the string inside the map. Map entries don't move when others are added,
    // so the pointer given out stays valid until the client drops this buffer.
    std::string &bytes = library->buffers[buffer] = response.SerializePartialAsString();
    *out = reinterpret_cast<const std::uint8_t *>(bytes.data());
    *outSize = bytes.size();
    if (callback.message_case() != proto::FfiEvent::MESSAGE_NOT_SET) {
        if (library->unanswered.count(caseName))
            library->heldAnswers.push_back(callback);
        else
            library->send(callback);
    }
    return buffer;
}

bool fake_media_drop_handle(std::uint64_t handle)
{
    const LockedLibrary library = fake();
    // The second erase is tried only if the number was no buffer. Either way the entry is gone, so
    // dropping it again ends up in unknownDrops.
    if (library->buffers.erase(handle) || library->owned.erase(handle))
        return true;
    ++library->unknownDrops;
    return false;
}

void fake_media_dispose() {}

} // extern "C"

namespace {

class FfiRoomOnAFakeLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        // The publishing tests open a microphone. A skip here leaves out the test's body, but
        // TearDown still runs and must check for it.
        if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE"))
            GTEST_SKIP() << "no sound server (scripts/with-pulse.sh starts one)";
        // Read where the library is first loaded: this program never loads the real one.
        qputenv("TARVOLIN_MEDIA_CLIENT", TARVOLIN_FAKE_MEDIA_LIBRARY);
        client = FfiClient::acquire();
        fake()->reset();
    }
    void TearDown() override
    {
        // The test's room is gone by now. The fixture's own hold on the client ends before
        // anything is counted.
        client.reset();
        if (IsSkipped())
            return;
        EXPECT_TRUE(fake()->owned.empty()) << fake()->owned.size() << " handles were never dropped";
        EXPECT_EQ(fake()->unknownDrops, 0);
        EXPECT_EQ(FfiHandle::live(), 0);
    }
    static CaptureOptions plain()
    {
        CaptureOptions options;
        options.echoCancellation = options.autoGainControl = options.highPassFilter = false;
        options.typingNoiseDetection = false;
        return options;
    }
    int requestsOf(proto::FfiRequest::MessageCase kind) const
    {
        int count = 0;
        // Named on purpose: a temporary in the loop's header would, before C++23, unlock before
        // the first round, while another thread may be adding requests.
        const LockedLibrary library = fake();
        for (const proto::FfiRequest &request : library->requests)
            count += request.message_case() == kind;
        return count;
    }

    // Held from SetUp to TearDown, so the client outlasts the test's room. The last test has no
    // room and relies on this alone.
    std::shared_ptr<FfiClient> client;
};

TEST_F(FfiRoomOnAFakeLibrary, APublishAnsweredAfterTheServerDisconnectedFailsAndDropsIt)
{
    FfiRoom room(client);
    runTask(room.connectTo(QStringLiteral("ws://127.0.0.1:1"), QStringLiteral("token")));
    ASSERT_EQ(room.state(), RoomState::Connected);
    fake()->disconnectBeforePublish = true;
    int lost = 0;
    QObject::connect(&room, &MediaRoom::disconnected, [&] { ++lost; });
    try {
        runTask(room.setMicrophoneEnabled(true, plain()));
        ADD_FAILURE() << "the publish of a lost connection succeeded";
    } catch (const MediaError &error) {
        // The exact text tells this failure from others that are MediaError too, such as a
        // timeout.
        EXPECT_STREQ(error.what(), "the room was left while publishing");
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(room.state(), RoomState::Disconnected);
    EXPECT_EQ(room.localParticipant(), std::nullopt);
    EXPECT_FALSE(fake()->owned.count(fake()->lastPublication)) << "the publication was kept";
}

TEST_F(FfiRoomOnAFakeLibrary, ALibraryThatNeverAnswersTimesOutEveryCall)
{
    // These are field names of the request's cases. Connect is not among them, so the room still
    // connects.
    fake()->unanswered = {"publish_track", "unpublish_track", "disconnect"};
    FfiRoom room(client, FfiRoom::kConnectTimeout, std::chrono::milliseconds(300));
    runTask(room.connectTo(QStringLiteral("ws://127.0.0.1:1"), QStringLiteral("token")));
    EXPECT_THROW(runTask(room.setMicrophoneEnabled(true, plain())), MediaError);
    EXPECT_TRUE(room.localParticipant()->publications.isEmpty());
    // The publication that comes too late is taken back.
    const proto::FfiEvent late = fake()->heldAnswers.back();
    // The late answer was copied out first, because sending it leads to an unpublish whose own
    // answer is held back and appended to this same vector.
    fake()->heldAnswers.clear();
    fake()->send(late);
    EXPECT_TRUE(waitUntil([&] { return !fake()->owned.count(fake()->lastPublication); }));
    EXPECT_TRUE(waitUntil([&] { return requestsOf(proto::FfiRequest::kUnpublishTrack) == 1; }));

    // The microphone is free again, and a leave that is never answered still leaves.
    fake()->unanswered.erase("publish_track");
    runTask(room.setMicrophoneEnabled(true, plain()));
    ASSERT_EQ(room.localParticipant()->publications.size(), 1);
    EXPECT_THROW(runTask(room.unpublish(QStringLiteral("TR_1"))), MediaError);
    runTask(room.leave());
    EXPECT_EQ(room.state(), RoomState::Disconnected);
}

TEST_F(FfiRoomOnAFakeLibrary, EventsOfARoomNobodyListensToDropWhatTheyHandOver)
{
    const std::uint64_t participant = fake()->hand();
    const std::uint64_t publication = fake()->hand();
    proto::FfiEvent joined;
    joined.mutable_room_event()->set_room_handle(77);
    auto *info = joined.mutable_room_event()->mutable_participant_connected()->mutable_info();
    info->mutable_handle()->set_id(participant);
    info->mutable_info()->set_sid("PA_2");
    info->mutable_info()->set_name("Lev");
    info->mutable_info()->set_identity("1002");
    proto::FfiEvent published;
    published.mutable_room_event()->set_room_handle(77);
    auto *track = published.mutable_room_event()->mutable_track_published();
    track->set_participant_identity("1002");
    track->mutable_publication()->mutable_handle()->set_id(publication);
    fake()->send(joined);
    fake()->send(published);
    // No room connected, so the two handles taken above are all that owned holds. Empty means that
    // both events were cleaned up.
    EXPECT_TRUE(waitUntil([&] { return fake()->owned.empty(); }));
}

} // namespace

} // namespace tarvolin
