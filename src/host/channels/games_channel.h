// "tarvolin/games": which of the wanted programs run, answered inside the call.
#pragma once

#include "channels/method_channel.h"
#include "host/services/game_scan.h"

namespace tarvolin::host {

class GamesChannel
{
public:
    // Both outlive the channel.
    GamesChannel(Messenger &messenger, GameScanner &scanner);

    MethodAnswer answer(const QString &method, const ChannelValue &arguments);

private:
    GameScanner &m_scanner;
    MethodChannel m_channel;
};

} // namespace tarvolin::host
