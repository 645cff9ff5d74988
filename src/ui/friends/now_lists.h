// What the Now panel shows, worked out from the store on every build: friends streaming, voice
// channels with friends in them and the games friends play.
#pragma once

#include "api/models/channel.h"
#include "api/models/live_stream.h"
#include "api/models/voice_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvolin {

class Workspace;

struct NowLive
{
    QString accountId;
    LiveStream stream;
};

struct NowRoom
{
    Channel channel;
    QString serverName;
    QList<VoiceState> people;   // the friends first, each part in the server's order
};

struct NowPlayer
{
    QString accountId;
    std::optional<QDateTime> since;
};

struct NowGame
{
    std::optional<QString> gameId;
    QString name;               // as the first presence met sent it
    QList<NowPlayer> people;    // longest playing first
};

// Friends streaming and not offline, earliest stream first. Presences are met in the order of
// the relationships, so that "first met" means the same on every build.
QList<NowLive> nowLive(const Workspace &workspace);
// Server voice channels with at least one friend in them, most people first.
QList<NowRoom> nowRooms(const Workspace &workspace);
// Games of friends not offline, by game id or else the activity lower-cased; a missing start
// counts as `now`. Most players first, then by name.
QList<NowGame> nowGames(const Workspace &workspace, const QDateTime &now);
// Whether the lists read the account's presence: they read friends' alone, and the rooms show
// their people without one.
bool readsPresenceOf(const Workspace &workspace, const QString &accountId);

} // namespace tarvolin
