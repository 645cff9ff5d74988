// The loopback media server's signal path on arbitrary input, over a real loopback WebSocket: a
// participant joins with a valid ticket and sends the input's messages, then leaves. Each
// message is a kind byte, two bytes of length and its bytes: raw signal request bytes, or an
// offer, an answer or a trickle whose SDP or candidate text is the bytes, or a track added with
// the bytes as its fields. Whatever comes, the server answers or refuses without a crash or a
// sanitizer report, and the participant is gone once its connection is.
#include "fuzz_support.h"

#include "voice/loopback_server/access_token.h"
#include "voice/loopback_server/media_server.h"
#include "voice/loopback_server/signal.pb.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>

using namespace tarvolin;

namespace {

const AccessKeys kKeys{QStringLiteral("fuzzkey"), QStringLiteral("fuzzsecret")};
const QString kRoom = QStringLiteral("voice:1");

MediaServer *server = nullptr;

// Runs the event loop until `done` holds; a harness that hangs would only hide the finding.
bool spin(const std::function<bool()> &done, int ms = 3000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

media_signal::SignalRequest requestOf(std::uint8_t kind, const QByteArray &bytes)
{
    media_signal::SignalRequest request;
    const std::string text = bytes.toStdString();
    switch (kind % 6) {
    case 0:
        request.ParseFromArray(bytes.constData(), int(bytes.size()));
        break;
    case 1:
        request.mutable_offer()->set_type("offer");
        request.mutable_offer()->set_sdp(text);
        break;
    case 2:
        request.mutable_answer()->set_type("answer");
        request.mutable_answer()->set_sdp(text);
        break;
    case 3:
        request.mutable_trickle()->set_candidateinit(text);
        request.mutable_trickle()->set_target(bytes.isEmpty() || bytes[0] % 2 == 0 ? media_signal::PUBLISHER
                                                                                   : media_signal::SUBSCRIBER);
        break;
    case 4: {
        media_signal::AddTrackRequest *track = request.mutable_add_track();
        track->ParseFromArray(bytes.constData(), int(bytes.size()));
        break;
    }
    default:
        request.set_ping(bytes.size());
    }
    return request;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    server = new MediaServer(kKeys);
    fuzz::require(server->listen(), "the media server does not listen");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QUrl address = server->url();
    address.setPath(QStringLiteral("/rtc"));
    const QString token = mintAccessToken(kKeys, {QStringLiteral("7"), kRoom, QStringLiteral("7")},
                                          QDateTime::currentDateTimeUtc(), 600);
    address.setQuery(QUrlQuery{{QStringLiteral("access_token"), token}, {QStringLiteral("protocol"), QStringLiteral("15")}});
    bool joined = false;
    bool closed = false;
    {
        QWebSocket socket;
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket, [&](const QByteArray &bytes) {
            media_signal::SignalResponse response;
            if (response.ParseFromArray(bytes.constData(), int(bytes.size())) && response.has_join())
                joined = true;
        });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [&] { closed = true; });
        socket.open(address);
        fuzz::require(spin([&] { return joined || closed; }), "no join answer");
        fuzz::require(joined, "a valid ticket was refused");
        const QByteArray input = fuzz::bytes(data, size);
        for (qsizetype at = 0; at + 3 <= input.size() && !closed;) {
            const auto kind = std::uint8_t(input[at]);
            const qsizetype length = (std::uint8_t(input[at + 1]) << 8) | std::uint8_t(input[at + 2]);
            const QByteArray bytes = input.mid(at + 3, length);
            at += 3 + bytes.size();
            const std::string wire = requestOf(kind, bytes).SerializeAsString();
            socket.sendBinaryMessage(QByteArray(wire.data(), qsizetype(wire.size())));
            socket.flush();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        socket.close();
        spin([&] { return closed; });
    }
    fuzz::require(spin([] { return server->participants(kRoom).isEmpty(); }), "a participant outlived its connection");
    return 0;
}
