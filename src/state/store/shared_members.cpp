/*
 * Lets equal texts and role lists share one buffer through Qt's implicit sharing; share() changes
 * no value, only which copy holds it.
 */
#include "state/store/shared_members.h"

#include <optional>

namespace tarvolin {

namespace {

void shareText(QString &text, const QString &held)
{
    // Equal texts can still sit in separate buffers; the assignment takes over the held one and
    // releases this one's.
    if (text == held)
        text = held;
}

void shareText(std::optional<QString> &text, const std::optional<QString> &held)
{
    if (text && held && *text == *held)
        text = held;
}

} // namespace

void SharedMembers::share(Member &member)
{
    if (!member.roleIds.isEmpty()) {
        const auto list = m_roleLists.constFind(member.roleIds);
        if (list != m_roleLists.cend())
            member.roleIds = *list;
        else
            m_roleLists.insert(member.roleIds);
    }
    // The first member of an account only gets its role list shared, having no earlier copy to
    // take texts from.
    const auto seen = m_seen.constFind(member.accountId);
    if (seen == m_seen.cend()) {
        m_seen.insert(member.accountId, &member);
        return;
    }
    const Member &first = **seen;
    member.accountId = first.accountId;
    shareText(member.username, first.username);
    shareText(member.displayName, first.displayName);
    shareText(member.avatarUrl, first.avatarUrl);
    shareText(member.nick, first.nick);
    shareText(member.bio, first.bio);
}

} // namespace tarvolin
