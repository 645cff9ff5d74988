// ChannelActions: what the channel menus, the chat pane and the home sidebar open for channels
// and conversations. The notification dialog and the quick switcher are always there; the voice
// invite, the channel link, the channel settings, the requests page and following an invite link are offered only
// while their `can…` is true, and their `open…` is never called otherwise.
#pragma once

#include "api/models/channel.h"
#include "ui/actions/invite_face.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace tarvolin {

class ChannelActions
{
public:
    virtual ~ChannelActions() = default;

    // The notification dialog of a server, channel or conversation; `inherits` offers "As on the
    // server".
    virtual void openNotify(QWidget *context, const QString &name, const QString &targetId, bool inherits) = 0;
    // The quick switcher, to go to any channel or conversation.
    virtual void openSwitcher(QWidget *context) = 0;

    virtual bool canInviteToVoice() const { return false; }
    virtual void openVoiceInvite(QWidget *context, const QString &guildId, const Channel &channel)
    {
        Q_UNUSED(context) Q_UNUSED(guildId) Q_UNUSED(channel)
    }

    virtual bool canCopyLink() const { return false; }
    virtual void copyLink(QWidget *context, const QString &guildId, const QString &channelId)
    {
        Q_UNUSED(context) Q_UNUSED(guildId) Q_UNUSED(channelId)
    }

    virtual bool canOpenChannelSettings() const { return false; }
    virtual void openChannelSettings(QWidget *context, const QString &guildId, const Channel &channel)
    {
        Q_UNUSED(context) Q_UNUSED(guildId) Q_UNUSED(channel)
    }

    virtual bool canChannelSettings() const { return false; }
    virtual void openChannelSettings(QWidget *context, const QString &guildId, const QString &channelId) { Q_UNUSED(context) Q_UNUSED(guildId) Q_UNUSED(channelId) }

    // The page of the message requests, the home sidebar's "Requests" row.
    virtual bool canOpenRequests() const { return false; }

    // An invite link in message text; without it the browser opens the link.
    virtual bool canFollowInvite() const { return false; }
    virtual void followInvite(QWidget *context, const QString &code) { Q_UNUSED(context) Q_UNUSED(code) }
    // The card under a message whose text holds an invite link, while following is offered;
    // `changed` runs, while `context` lives, whenever a card may look different.
    virtual std::optional<InviteFace> inviteFace(const QString &code)
    {
        Q_UNUSED(code)
        return std::nullopt;
    }
    virtual void watchInviteFaces(QObject *context, std::function<void()> changed)
    {
        Q_UNUSED(context) Q_UNUSED(changed)
    }
};

} // namespace tarvolin
