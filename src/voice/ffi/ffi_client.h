// The media client's library, initialised and driven from the Qt thread. Requests are answered
// at once or, for the asynchronous ones, by a later event with the request's id; the events come
// on the library's threads, are copied there and handled here, in order. The library is disposed
// when the last user lets the client go.
#pragma once

#include "voice/ffi/ffi.pb.h"
#include "voice/ffi/ffi_handle.h"

#include <QObject>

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

    // Throws MediaError when the library refuses the request.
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
    void post(proto::FfiRequest request);

    // Events of one room or one audio stream, by its handle id, until `forget`.
    using Listener = std::function<void(const proto::FfiEvent &event)>;
    void listen(std::uint64_t handle, Listener listener);
    void forget(std::uint64_t handle);

private:
    FfiClient();
    // Gives the request's case a fresh async id and returns it; throws for a request with none.
    std::uint64_t numbered(proto::FfiRequest &request);
    void deliver(const QByteArray &bytes);
    static void onEvent(const std::uint8_t *data, std::size_t size);

    std::unordered_map<std::uint64_t, std::shared_ptr<FfiCall>> m_calls;
    std::unordered_map<std::uint64_t, Listener> m_listeners;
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
