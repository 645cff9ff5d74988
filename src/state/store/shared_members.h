// Makes the people that READY lists in several places (the account in each of its
// conversations, a friend who is also in a conversation) and the role lists that many people
// have in common hold one copy of their texts instead of one each.
#pragma once

#include "api/models/member.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tarvolin {

class SharedMembers
{
public:
    // Replaces each text of `member` that equals the one of the same account seen before by that
    // one, and its role list by an equal list seen before, of anyone. The first member seen of
    // each account is remembered by its address: it must stay where it is while this lives.
    void share(Member &member);

private:
    QHash<MessageId, const Member *> m_seen;   // the first copy of each account
    QSet<QStringList> m_roleLists;
};

} // namespace tarvolin
