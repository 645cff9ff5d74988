/*
 * Stateless rules that work out a row's key and its decoration from a message, the one just older
 * and the read mark. The day test feeds both the day line and the grouping, so a message that
 * starts a new day is not grouped with the one before it.
 */
#include "ui/chat/list_rules.h"

#include "api/models/model_reading.h"
#include "ui/chat/chat_metrics.h"

namespace tarvolin {

namespace list_rules {

namespace {

QString keyOf(const MessageId &id, const MessageId &nonce)
{
    return (nonce.isEmpty() ? id : nonce).text();
}

} // namespace

bool isInteractive(const Message &message)
{
    return !message.pending && !message.failed;
}

bool isInteractive(const HeldMessage &message)
{
    return !message.pending() && !message.failed();
}

QString messageKey(const Message &message)
{
    return keyOf(message.id, message.nonce);
}

QString messageKey(const HeldMessage &message)
{
    return keyOf(message.id(), message.nonce());
}

bool isNewDay(const HeldMessage *previous, const HeldMessage &message, const QTimeZone &zone)
{
    if (!previous)
        return true;
    // Both times are moved to the zone first, since the zone decides the day: 23:30 and 00:30 UTC
    // are two days in UTC but one day at UTC+2.
    return previous->createdAt().toTimeZone(zone).date() != message.createdAt().toTimeZone(zone).date();
}

bool hasDayLine(const HeldMessage *previous, const HeldMessage &message, const QTimeZone &zone, bool moreHistory)
{
    return isNewDay(previous, message, zone) && (previous || !moreHistory);
}

bool isGrouped(const HeldMessage *previous, const HeldMessage &message, const QTimeZone &zone)
{
    if (!previous || isNewDay(previous, message, zone))
        return false;
    // Two empty author ids would compare as equal, so an empty one rules grouping out.
    if (previous->authorId() != message.authorId() || message.authorId().isEmpty())
        return false;
    if (previous->extras().call || message.extras().call || message.extras().replyTo)
        return false;
    return previous->createdAt().msecsTo(message.createdAt()) < chat_metrics::groupWithinMs;
}

bool isNewLine(const HeldMessage *previous, const HeldMessage &message, const std::optional<QString> &readAtArrival,
               bool moreHistory)
{
    if (!readAtArrival || message.id().compare(*readAtArrival) <= 0)
        return false;
    // Only the step across the mark gets the line: with the mark at 10 and ids 9, 10, 12, 13 it
    // stands above 12, as 13 already has a newer-than-mark predecessor.
    return previous ? previous->id().compare(*readAtArrival) <= 0 : !moreHistory;
}

qsizetype firstNew(const MessageList &messages, const std::optional<QString> &readAtArrival)
{
    if (!readAtArrival)
        return -1;
    for (qsizetype row = 0; row < messages.size(); ++row) {
        // Copies still on their way carry "~" ids and are never unread.
        const HeldMessage message = messages[row];
        if (isInteractive(message) && message.id().compare(*readAtArrival) > 0)
            return row;
    }
    return -1;
}

}  // namespace list_rules

} // namespace tarvolin
