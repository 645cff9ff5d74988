/*
 * Turns a few of a place's newest messages into call records or a game link by rewriting their
 * fields in place, chosen by position from the end.
 */
#include "demo_cards.h"

#include "demo_forms.h"

#include "api/models/model_reading.h"

#include <QDateTime>
#include <QHash>

namespace tarvolin {

namespace {

// Reads the milliseconds as time since the epoch in UTC, so the result does not depend on the
// machine's time zone.
QString iso(qint64 ms)
{
    return model::isoTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

}  // namespace

namespace demo {

void addCardForms(QJsonObject &message, qsizetype fromEnd, const DemoAuthor &me, const DemoAuthor &other,
                  qint64 timeMs)
{
    // Position 1 has no case, so the message between the two calls stays an ordinary one.
    switch (fromEnd) {
    case 0:
        // Someone is calling right now.
        message.insert(u"author_id", other.id);
        message.insert(u"author_name", other.name);
        message.insert(u"content", QString());
        message.insert(u"call", QJsonObject{{"ended_at", QJsonValue::Null}});
        break;
    case 2:
        message.insert(u"author_id", me.id);
        message.insert(u"author_name", me.name);
        message.insert(u"content", QString());
        // The call ends 47 minutes and 12 seconds after the message, which is 2,832,000 ms.
        message.insert(u"call", QJsonObject{{"ended_at", iso(timeMs + 47 * 60'000 + 12'000)}});
        break;
    case 3:
        message.insert(u"content", QStringLiteral("This one, the co-op update is out https://store.example.com/app/730001"));
        message.insert(u"embeds", QJsonArray{QJsonObject{{"url", "https://store.example.com/app/730001"},
                                                         {"title", "Night Raid"},
                                                         {"site_name", "Store"},
                                                         {"game_id", "730001"}}});
        break;
    default:
        return;
    }
    // Only the rewritten messages get here, as the default case returns early; ordinary ones keep
    // their reactions, replies and attachments.
    message.remove(u"reactions");
    message.remove(u"reply_to");
    message.remove(u"attachments");
}

}  // namespace demo

} // namespace tarvolin
