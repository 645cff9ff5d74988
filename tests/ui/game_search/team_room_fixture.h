// A voice room with a team search on the fake backend: server 10's voice room 103 ("Lounge")
// with the voice states a test gives, READY's team features, and the teams the store syncs.
#pragma once

#include "state/teams/game_search.h"
#include "state/teams/teams.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "ui/common/elided_label.h"
#include "../voice/room_fixture.h"

#include <QLabel>

namespace tarvolin {

// Team 5 in room 103 for game 730001, led by `leader`; `rest` adds or overrides members.
inline QByteArray teamJson(const QByteArray &rest = {}, const QByteArray &leader = "1", qint64 revision = 3)
{
    QByteArray json = R"({"id":"5","room_id":"103","game_id":"730001","revision":)" + QByteArray::number(revision)
                      + R"(,"scope":"server","leader_id":")" + leader + "\"";
    if (!rest.contains("\"size\""))
        json += R"(,"size":4)";
    if (!rest.isEmpty())
        json += "," + rest;
    return json + "}";
}

// The text of the label named `name` under `root`; empty when there is none.
inline QString shownText(QWidget *root, const char *name)
{
    QWidget *found = root->findChild<QWidget *>(QString::fromLatin1(name));
    if (auto *label = qobject_cast<QLabel *>(found))
        return label->text();
    if (auto *elided = qobject_cast<ElidedLabel *>(found))
        return elided->text();
    return {};
}

class TeamRoom : public RoomFixture
{
protected:
    static constexpr const char *kCommands = "/api/v1/game-sessions/5/commands";

    TeamRoom()
    {
        window.resize(900, 700);
        backend.on("GET", "/api/v1/game-cards",
                   FakeReply::json(200, R"({"items":[{"id":"730001","titles":{"en":"Night Raid"}}]})"));
    }

    // READY with the features, the room's voice states and limit, then the teams synced.
    void readyTeams(const QByteArrayList &teams, const QByteArrayList &states, int limit = 0,
                    const QByteArray &features = R"(["game_sessions","party_intersection"])")
    {
        const QByteArray room = R"({"id":"103","name":"Lounge","kind":"voice","position":3,"voice_limit":)"
                                + QByteArray::number(limit) + "}";
        const QByteArray guild = guildJson("10", {channelJson("101", "text", 1), room},
                                           R"("voice_states":[)" + states.join(',') + "]");
        dispatch("READY", readyJson({guild}, R"("features":)" + features));
        sync(teams);
    }

    void sync(const QByteArrayList &teams)
    {
        backend.on("GET", "/api/v1/game-sessions/mine",
                   FakeReply::json(200, R"({"items":[)" + teams.join(',') + R"(],"personal":true})"));
        runTask(store->teams().syncMatches());
    }

    GameSearch *search() { return store->teams().roomSearch(QStringLiteral("103")); }
    Channel lounge() { return *store->channelById(QStringLiteral("103")); }

    // The actions of the commands sent to team 5, in order.
    QStringList actionsSent() const
    {
        QStringList out;
        for (const FakeRequest &request : backend.requestsTo("POST", kCommands)) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            out << body.value(QStringLiteral("action")).toString();
        }
        return out;
    }
};

} // namespace tarvolin
