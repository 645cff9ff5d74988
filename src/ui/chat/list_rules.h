// The rules that decorate the message list: which row a message keeps, where days and the
// "New" line start, and which messages group under one header.
#pragma once

#include "api/models/message.h"
#include "state/store/message_list.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tarvolin {

namespace list_rules {

// Copies on their way or not sent have no menu, toolbar or reactions to press.
bool isInteractive(const Message &message);
bool isInteractive(const HeldMessage &message);

// The row's identity: the nonce when there is one, so a pending copy and the server's copy that
// replaces it share one row; else the id.
QString messageKey(const Message &message);
QString messageKey(const HeldMessage &message);

// `previous` is the message just older in the list; none for the oldest loaded one. Both are
// read in place, as the list holds them. Days are calendar days in `zone`.
bool isNewDay(const HeldMessage *previous, const HeldMessage &message, const QTimeZone &zone);
// A day line stands above the oldest loaded message only once no older page remains.
bool hasDayLine(const HeldMessage *previous, const HeldMessage &message, const QTimeZone &zone, bool moreHistory);
// Same author, same day, neither a call record, not a reply, and less than five minutes later
// (a message dated before its predecessor still groups).
bool isGrouped(const HeldMessage *previous, const HeldMessage &message, const QTimeZone &zone);
// The first message newer than the read mark at arrival. Above the oldest loaded message only
// once no older page remains: then it is the first of an unread history.
bool isNewLine(const HeldMessage *previous, const HeldMessage &message, const std::optional<QString> &readAtArrival,
               bool moreHistory);
// The row of the first loaded message newer than the read mark; -1 for none.
qsizetype firstNew(const MessageList &messages, const std::optional<QString> &readAtArrival);

}  // namespace list_rules

} // namespace tarvolin
