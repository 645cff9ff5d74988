/*
 * Finds the server behind the call's channel and decides whether its soundboard is offered,
 * starting a load of the sounds on the way.
 */
#include "ui/voice_panels/soundboard_guild.h"

#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "voice/voice.h"

namespace tarvolin {

const GuildView *guildOfChannel(const Workspace &workspace, const QString &channelId)
{
    const std::optional<QString> guildId = workspace.servers().guildOf(channelId);
    return guildId ? workspace.servers().guildView(*guildId) : nullptr;
}

const GuildView *soundboardGuild(Workspace &workspace, const Voice &voice)
{
    const std::optional<QString> channelId = voice.channelId();
    if (!channelId || voice.phase() != VoicePhase::Connected)
        return nullptr;
    const GuildView *view = guildOfChannel(workspace, *channelId);
    if (!view || !view->can(Permission::Soundboard))
        return nullptr;
    // Copied, as the load may outlive this call and the view.
    const QString guildId = view->guild.id;
    Servers &servers = workspace.servers();
    if (!servers.expressions().contains(guildId))
        workspace.tasks().start([&servers, guildId] { return servers.loadExpressions(guildId); },
                                QStringLiteral("soundboard: expressions"));
    // While the list is empty, as before a load has brought any sounds, only those who may add
    // some get the server; others must ask again later.
    if (servers.expressionsOf(guildId).sounds.isEmpty() && !view->can(Permission::ManageExpressions))
        return nullptr;
    return view;
}

} // namespace tarvolin
