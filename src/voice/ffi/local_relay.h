// The microphone check's loop-back relay inside the media module: a media server of our own on
// 127.0.0.1, started at the first check, with keys made for this process alone, and a fresh
// room with two tickets for each check.
#pragma once

#include "voice/loopback.h"

#include <memory>

namespace tarvolin {

class MediaServer;

class LocalRelay : public LoopbackRelay
{
public:
    LocalRelay();
    ~LocalRelay() override;

    QCoro::Task<LoopbackTickets> open() override;

private:
    std::unique_ptr<MediaServer> m_server;
};

} // namespace tarvolin
