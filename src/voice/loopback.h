// The microphone loop-back: two rooms of the media client meet on a media server of this
// machine, one sends the microphone as a call would and the other plays what arrives on the
// speakers, so users hear themselves through a real connection.
#pragma once

#include "voice/media_room.h"

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tarvolin {

// The two tickets of one loop-back room on a media server that only this machine reaches.
struct LoopbackTickets
{
    QString url;
    QString sending;
    QString receiving;
};

class LoopbackRelay
{
public:
    virtual ~LoopbackRelay() = default;
    // A fresh room each time; fails with MediaError when the server cannot be had.
    virtual QCoro::Task<LoopbackTickets> open() = 0;
};

class Loopback
{
public:
    // Connects both rooms and sends the microphone captured with `options`. A failure leaves
    // both rooms closed and reaches the caller.
    static QCoro::Task<std::unique_ptr<Loopback>> start(MediaRoomFactory &media,
                                                        LoopbackRelay &relay,
                                                        CaptureOptions options);
    ~Loopback();
    Loopback(const Loopback &) = delete;
    Loopback &operator=(const Loopback &) = delete;

    // Leaves the sending room, then the receiving one; both are disposed whatever happens.
    QCoro::Task<> stop();

private:
    Loopback(std::unique_ptr<MediaRoom> sending, std::unique_ptr<MediaRoom> receiving);
    QCoro::Task<> connect(LoopbackTickets tickets, CaptureOptions options);

    std::unique_ptr<MediaRoom> m_sending;
    std::unique_ptr<MediaRoom> m_receiving;
};

} // namespace tarvolin
