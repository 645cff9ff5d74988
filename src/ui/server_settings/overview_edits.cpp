/*
 * Compares unsaved edits with the server's stored state and answers what differs. A set of edits
 * starts from the stored texts with its optionals empty, dirty() combines the single tests, and
 * both invite questions read the right from the role that everyone() finds.
 */
#include "ui/server_settings/overview_edits.h"

namespace tarvolin {

namespace {

const QString kInvite = QStringLiteral("invite");

} // namespace

OverviewEdits OverviewEdits::of(const Guild &guild)
{
    return {.name = guild.name, .about = guild.about};
}

const Role *OverviewEdits::everyone(const GuildView &view)
{
    for (const Role &role : view.roles) {
        if (role.everyone)
            return &role;
    }
    return nullptr;
}

bool OverviewEdits::nameChanged(const Guild &guild) const
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed != guild.name;
}

bool OverviewEdits::aboutChanged(const Guild &guild) const
{
    // Spaces typed around the stored text are no change: "Hello " against "Hello" compares equal.
    return about.trimmed() != guild.about;
}

bool OverviewEdits::invitesChanged(const GuildView &view) const
{
    const Role *role = everyone(view);
    // Going back to the stored choice is no change, and without such a role there is nothing to
    // compare.
    return everyoneInvites && role && *everyoneInvites != role->permissions.contains(kInvite);
}

bool OverviewEdits::dirty(const GuildView &view) const
{
    // A pending icon or cover counts by being set; neither is compared with the stored one.
    return icon || cover || nameChanged(view.guild) || aboutChanged(view.guild) || invitesChanged(view);
}

bool OverviewEdits::everyoneMayInvite(const GuildView &view) const
{
    if (everyoneInvites)
        return *everyoneInvites;
    const Role *role = everyone(view);
    return role && role->permissions.contains(kInvite);
}

QStringList coverScenes()
{
    return {QStringLiteral("lounge"), QStringLiteral("observatory"), QStringLiteral("garden"),
            QStringLiteral("hq"),     QStringLiteral("tea"),         QStringLiteral("arcade")};
}

} // namespace tarvolin
