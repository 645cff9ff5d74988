// ServerActions: the screens of a server that its menu and the channel sidebar open: the invite
// dialog, the create-channel dialog and the server settings. An entry is offered only while its
// `can…` is true; its `open…` is never called otherwise. A screen not built yet is not offered.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tarvolin {

class ServerActions
{
public:
    virtual ~ServerActions() = default;

    virtual bool canInvite() const { return false; }
    virtual void openInvite(QWidget *context, const QString &guildId) { Q_UNUSED(context) Q_UNUSED(guildId) }

    // A channel of the server, inside the category `parentId` when given.
    virtual bool canCreateChannel() const { return false; }
    virtual void createChannel(QWidget *context, const QString &guildId, std::optional<QString> parentId)
    {
        Q_UNUSED(context) Q_UNUSED(guildId) Q_UNUSED(parentId)
    }

    // Whether the account's rights open a page of it is the menu's own rule; this says the
    // settings screen is there at all.
    virtual bool canOpenServerSettings() const { return false; }
    virtual void openServerSettings(QWidget *context, const QString &guildId) { Q_UNUSED(context) Q_UNUSED(guildId) }
};

} // namespace tarvolin
