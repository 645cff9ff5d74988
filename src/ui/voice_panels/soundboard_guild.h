// Which server's soundboard the current call offers, if any.
#pragma once

#include "api/models/guild_view.h"

#include <QString>

namespace tarvolin {

class Voice;
class Workspace;

// The server whose channels hold `channelId`; null for a conversation.
const GuildView *guildOfChannel(const Workspace &workspace, const QString &channelId);

// The server of a connected call in a server channel, where the account may use the soundboard
// and there is a sound or the right to add one. Starts loading the server's expressions, without
// waiting, when they are not loaded yet; the store tells when they arrive.
const GuildView *soundboardGuild(Workspace &workspace, const Voice &voice);

} // namespace tarvolin
