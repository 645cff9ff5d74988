#include "state/store/members.h"

namespace tarvolin {

MemberList::MemberList(QList<Member> members) : m_items(std::move(members))
{
    m_rows.reserve(m_items.size());
    // An account listed twice is found at its first row.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        m_rows.insert(m_items[i].accountId, i);
}

const Member *MemberList::find(const MessageId &accountId) const
{
    const auto row = m_rows.constFind(accountId);
    return row == m_rows.cend() ? nullptr : &m_items[*row];
}

} // namespace tarvolin
