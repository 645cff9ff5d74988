/*
 * Keeps one opener callback as a direct QObject child of the workspace, so the workspace's child
 * list is the only registry and the hook dies with its owner.
 */
#include "state/store/settings_hook.h"

#include "state/store/workspace.h"

namespace tarvolin {

SettingsHook::SettingsHook(Open open, QObject *parent) : QObject(parent), m_open(std::move(open))
{
}

SettingsHook *SettingsHook::of(const Workspace &workspace)
{
    return workspace.findChild<SettingsHook *>(QString(), Qt::FindDirectChildrenOnly);
}

void SettingsHook::set(Workspace &workspace, Open open)
{
    // The old hook goes first, so of() can find at most one; on the first call this deletes null,
    // which does nothing.
    delete of(workspace);
    new SettingsHook(std::move(open), &workspace);
}

bool SettingsHook::isSet(const Workspace &workspace)
{
    const SettingsHook *hook = of(workspace);
    return hook && hook->m_open;
}

bool SettingsHook::open(Workspace &workspace, const QString &page)
{
    SettingsHook *hook = of(workspace);
    if (!hook || !hook->m_open)
        return false;
    // A copy: opening may replace the hook.
    const Open open = hook->m_open;
    open(page);
    return true;
}

} // namespace tarvolin
