// Who reacted, in words: the names of the people of a reaction, the tip's summary line and which
// remove button a person's row offers.
#pragma once

#include "api/models/member.h"
#include "api/models/message.h"

#include <QList>
#include <QString>

namespace tarvolin {

class L10n;
class Workspace;

// The store's name for the person, else the name the answer gave.
QString personName(const Workspace &workspace, const Member &member);

// "You reacted", "A and B reacted", "A, B, C and 4 more reacted"; empty without people.
QString reactedLine(const L10n &l10n, const Workspace &workspace, const QList<Member> &people,
                    qint64 count);

enum class RemoveOffer { None, Mine, Others };

// The account may always take back its own reaction; someone else's only in a server channel of
// a server that lets it manage messages.
RemoveOffer removeOffer(const Workspace &workspace, const Message &message, const QString &personId);

} // namespace tarvolin
