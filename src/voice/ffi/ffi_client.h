// The media client's library, initialised and driven from the Qt thread. Requests are answered
// at once or, for the asynchronous ones, by a later event with the request's id; the events come
// on the library's threads, are read there and handled here, in order, except the frames of
// remote audio streams, which go straight into their rings, and the answers to captured frames.
// It owns the media thread, where capture and playback run. The library is disposed when the
// last user lets the client go.
#pragma once

#include "voice/ffi/ffi.pb.h"
#include "voice/ffi/ffi_handle.h"

#include <QObject>
#include <QThread>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tarvolin {

namespace proto = livekit::proto;

class FfiCall;

class FfiClient : public QObject
{
    Q_OBJECT

public:
    // The one client of this process, made (the library loaded and initialised) when nobody holds
    // it. Throws MediaError when the library cannot be loaded.
    static std::shared_ptr<FfiClient> acquire();
    // Disposes the library: every room closed, every pending call failed (later, from the loop).
    ~FfiClient() override;

    // Throws MediaError when the library refuses the request. Any thread may call it.
    proto::FfiResponse request(const proto::FfiRequest &request);
    // Sends an asynchronous request under a fresh id and waits for the event that answers it.
    // Throws MediaError when the client goes first.
    QCoro::Task<proto::FfiEvent> call(proto::FfiRequest request);
    // The same, giving up after `timeout` with MediaError; an answer that comes later goes to
    // `late` (called from this client's event handling), so that what it holds can be let go.
    using Late = std::function<void(const proto::FfiEvent &event)>;
    QCoro::Task<proto::FfiEvent> call(proto::FfiRequest request, std::chrono::milliseconds timeout,
                                      Late late);
    // Sends an asynchronous request under a fresh id without waiting; only a failure is logged.
    // Any thread may call it.
    void post(proto::FfiRequest request);

    // Events of one room or one audio stream, by its handle id, until `forget`.
    using Listener = std::function<void(const proto::FfiEvent &event)>;
    void listen(std::uint64_t handle, Listener listener);
    void forget(std::uint64_t handle);

    // The frames of the remote audio stream `handle` go into `ring` from the library's thread,
    // until `untap`.
    void tap(std::uint64_t handle, std::shared_ptr<class AudioRing> ring);
    void untap(std::uint64_t handle);

    // The thread of capture and playback, with its own event loop, for as long as the client.
    QThread *mediaThread() { return &m_mediaThread; }

private:
    FfiClient();
    // Gives the request's case a fresh async id and returns it; throws for a request with none.
    std::uint64_t numbered(proto::FfiRequest &request);
    void deliver(proto::FfiEvent &event);
    static void onEvent(const std::uint8_t *data, std::size_t size);

    std::unordered_map<std::uint64_t, std::shared_ptr<FfiCall>> m_calls;
    std::unordered_map<std::uint64_t, Listener> m_listeners;
    QThread m_mediaThread;
};

// One asynchronous request waiting for its answer.
class FfiCall : public QObject
{
    Q_OBJECT

public:
    void finish(proto::FfiEvent event);
    void fail(std::string error);

    proto::FfiEvent event;
    std::string error;      // empty when answered
    FfiClient::Late late;   // set once its waiter gave up

Q_SIGNALS:
    void finished();
};

} // namespace tarvolin
