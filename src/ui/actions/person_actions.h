// PersonActions: the screens of people that the sidebars, the member list, the chat and the
// settings open: the profile card, the member menu, a person's volume, the new group dialog, a
// group's header title and the profile editor. Each is offered only while its `can…` is true;
// its `open…` is never called otherwise.
#pragma once

#include "api/models/member.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace tarvolin {

class PersonActions
{
public:
    virtual ~PersonActions() = default;

    // The profile card anchored at `anchor` (global) beside the context.
    virtual bool canOpenProfile() const { return false; }
    virtual void openProfile(QWidget *context, QRect anchor, const QString &accountId)
    {
        Q_UNUSED(context) Q_UNUSED(anchor) Q_UNUSED(accountId)
    }

    // The menu of a server member at `position` (global).
    virtual bool canOpenMemberMenu() const { return false; }
    virtual void openMemberMenu(QWidget *context, QPoint position, const QString &guildId, const Member &member)
    {
        Q_UNUSED(context) Q_UNUSED(position) Q_UNUSED(guildId) Q_UNUSED(member)
    }

    // The volume control of a person in my voice room.
    virtual bool canSetVolume() const { return false; }
    virtual void openVolume(QWidget *context, const QString &accountId) { Q_UNUSED(context) Q_UNUSED(accountId) }

    virtual bool canStartGroup() const { return false; }
    virtual void openNewGroup(QWidget *context) { Q_UNUSED(context) }
    // The title of an open group's header, which changes its icon and name in place; none
    // leaves the plain title.
    virtual QWidget *makeGroupTitle(const QString &channelId, QWidget *parent)
    {
        Q_UNUSED(channelId) Q_UNUSED(parent)
        return nullptr;
    }

    // The editor of the account's own profile.
    virtual bool canEditProfile() const { return false; }
    virtual void openProfileEditor(QWidget *context) { Q_UNUSED(context) }
};

} // namespace tarvolin
