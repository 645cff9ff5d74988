#include "demo_cards.h"

#include "demo_forms.h"

#include "api/models/model_reading.h"

#include <QDateTime>
#include <QHash>

namespace tarvolin {

namespace {

QString iso(qint64 ms)
{
    return model::isoTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

}  // namespace

namespace demo {

void addCardForms(QJsonObject &message, qsizetype fromEnd, const DemoAuthor &me, const DemoAuthor &other,
                  qint64 timeMs)
{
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
    message.remove(u"reactions");
    message.remove(u"reply_to");
    message.remove(u"attachments");
}

}  // namespace demo

DemoInvites::DemoInvites(const QString &myId)
{
    // Sam, who asked to be friends, invites the account to play in their conversation.
    m_invites.append(QJsonObject{
        {"id", "5001"},
        {"channel_id", "9007"},
        {"from_id", "104"},
        {"to_id", myId},
        {"game_id", "730002"},
        {"at", iso(QDateTime::currentMSecsSinceEpoch() - 20 * 60'000)},
        {"text", "Got two hours tonight, want to try the harbour map together?"},
        {"reason", "shared_game"},
        {"state", "sent"},
        {"friends", false},
    });
}

QJsonObject DemoInvites::document() const
{
    QJsonArray invites;
    for (const QJsonObject &invite : m_invites)
        invites.append(invite);
    return QJsonObject{{"invites", invites}, {"remaining", 3}, {"limit", 3}};
}

bool DemoInvites::answer(const QString &action, const QString &inviteId)
{
    static const QHash<QString, QString> kEnds{{"accept", "accepted"}, {"decline", "declined"},
                                              {"cancel", "cancelled"}, {"finish", "finished"}};
    for (QJsonObject &invite : m_invites) {
        if (invite.value(u"id").toString() != inviteId || !kEnds.contains(action))
            continue;
        const QString state = invite.value(u"state").toString();
        const bool open = state == u"sent";
        const bool meeting = state == u"accepted" || state == u"playing";
        if ((action == u"finish" && !meeting) || (action != u"finish" && !open))
            return false;
        invite.insert(u"state", kEnds.value(action));
        return true;
    }
    return false;
}

} // namespace tarvolin
