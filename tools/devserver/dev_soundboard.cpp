// The dev server's soundboard in voice: the first server's sounds, a sound played or stopped in a
// channel told to everyone, and the lively members playing one now and then.
#include "dev_replies.h"
#include "dev_server.h"
#include "dev_sounds.h"

#include "api/routes.h"

namespace tarvolin {

namespace {

// One lively step in this many plays a sound.
constexpr qint64 kSoundEvery = 6;

} // namespace

void DevServer::seedSoundboard()
{
    // The last server with voice rooms where the account may play sounds, so the first keeps its
    // empty expressions to edit.
    const QList<DemoAccount::VoiceRoom> rooms = m_account.voiceRooms();
    for (auto room = rooms.crbegin(); room != rooms.crend(); ++room) {
        if (room->guildId.isEmpty())
            continue;
        const std::optional<QJsonObject> view = m_account.guildView(room->guildId);
        if (!view || !view->value(u"permissions").toArray().contains(QStringLiteral("soundboard")))
            continue;
        m_expressions.insert(room->guildId, QJsonObject{{"emojis", QJsonArray()},
                                                        {"stickers", QJsonArray()},
                                                        {"sounds", dev_sounds::board(baseUrl())}});
        return;
    }
}

QList<DevRoute> DevServer::soundboardRoutes()
{
    const QString &p = DevRoutes::kPart;
    using Request = const FakeRequest &;
    using Path = const QStringList &;
    using Reply = std::optional<FakeReply>;
    constexpr auto kSignedIn = DevRoute::Access::SignedIn;
    return {
        {"POST", routes::channelSound(p, p), kSignedIn, [this](Request r, Path path) -> Reply {
             for (const QJsonObject &kept : std::as_const(m_expressions)) {
                 for (const QJsonValue sound : kept.value(u"sounds").toArray()) {
                     if (sound[u"id"].toString() != path[1])
                         continue;
                     const QString me = meOf(r)->value(u"id").toString();
                     broadcast(QStringLiteral("SOUND_PLAY"),
                               dev_sounds::playData(sound.toObject(), path[0], me));
                     return FakeReply::raw(204);
                 }
             }
             return dev::refusal(404, QStringLiteral("unknown_sound"));
         }},
        {"DELETE", routes::channelSounds(p), kSignedIn, [this](Request r, Path path) -> Reply {
             broadcast(QStringLiteral("SOUND_STOP"),
                       QJsonObject{{"channel_id", path[0]},
                                   {"account_id", meOf(r)->value(u"id").toString()}});
             return FakeReply::raw(204);
         }},
    };
}

std::optional<DevEvent> DevServer::livelySound()
{
    if (++m_livelySteps % kSoundEvery != 0)
        return std::nullopt;
    for (const DemoAccount::VoiceRoom &room : m_account.voiceRooms()) {
        const QJsonArray sounds = expressionsOf(room.guildId).value(u"sounds").toArray();
        if (room.occupants.isEmpty() || sounds.isEmpty())
            continue;
        const qint64 turn = m_livelySteps / kSoundEvery;
        const QString player = room.occupants.at(turn % room.occupants.size());
        return DevEvent{QStringLiteral("SOUND_PLAY"),
                        dev_sounds::playData(sounds.at(turn % sounds.size()).toObject(),
                                             room.channelId, player)};
    }
    return std::nullopt;
}

} // namespace tarvolin
