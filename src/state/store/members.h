// MemberList: one server's loaded members in the server's order, each found by account id. The
// ids are held as their numbers, as nearly all are, so that finding one among thousands hashes
// and compares no texts.
#pragma once

#include "api/models/member.h"

#include <QHash>
#include <QList>

namespace tarvolin {

class MemberList
{
public:
    MemberList() = default;
    explicit MemberList(QList<Member> members);

    const QList<Member> &items() const { return m_items; }
    // Null when the account is not listed.
    const Member *find(const MessageId &accountId) const;

private:
    QList<Member> m_items;
    QHash<MessageId, qsizetype> m_rows;
};

} // namespace tarvolin
