// The dev server's voice rooms: members in them who speak now and then through the media server.
#include "dev_server.h"

#include <QSet>

#include <memory>
#include <utility>

namespace tarvolin {

namespace {

// At most this many speak in one room: each one's voice is encoded all the time.
constexpr int kSpeakersPerRoom = 2;

const QStringList kPhrases{
    "Okay, I'm ready when you are.",
    "Who's taking the left side?",
    "Nice shot!",
    "Give me a second, I'm getting a drink.",
    "Can someone heal me?",
    "Let's go again, one more round.",
};

} // namespace

void DevServer::startSpeakingBots()
{
    m_botPhrases = std::make_shared<const BotPhrases>(BotPhrases::synthesize(kPhrases));
    seatSpeakingBots();
    // Who comes and goes in the media rooms and whose microphone is heard there, for the console.
    connect(&m_media, &MediaServer::joined, this, [this](const QString &room, const QString &identity) {
        m_log(QStringLiteral("media: %1 joined %2").arg(identity, room));
    });
    connect(&m_media, &MediaServer::left, this, [this](const QString &room, const QString &identity) {
        m_log(QStringLiteral("media: %1 left %2").arg(identity, room));
    });
    connect(&m_media, &MediaServer::speakingChanged, this,
            [this](const QString &room, const QString &identity, bool speaking) {
                m_log(QStringLiteral("media: %1 %2 in %3").arg(identity, speaking ? "speaks" : "is silent", room));
            });
}

void DevServer::seatSpeakingBots()
{
    if (!m_botPhrases)
        return;
    // The rooms of servers and the calls of conversations (a caller waits in the call's room, so
    // that answering meets them); a member muted or deafened is not heard.
    QList<DemoAccount::VoiceRoom> rooms = m_account.voiceRooms();
    rooms.append(m_account.callRooms());
    QSet<QString> seatedBefore = std::exchange(m_botRooms, {});
    for (const DemoAccount::VoiceRoom &room : std::as_const(rooms)) {
        const QString name = QStringLiteral("voice:") + room.channelId;
        const QStringList speakers = room.speakers.mid(0, kSpeakersPerRoom);
        for (const QString &seated : m_media.bots(name)) {
            if (!speakers.contains(seated))
                m_media.removeBot(name, seated);
        }
        const QStringList seated = m_media.bots(name);
        for (const QString &occupant : speakers) {
            if (!seated.contains(occupant))
                m_media.addBot(name, occupant, occupant, m_botPhrases);
        }
        seatedBefore.remove(name);
        if (!speakers.isEmpty())
            m_botRooms.insert(name);
    }
    // A call that ended takes its caller with it.
    for (const QString &name : std::as_const(seatedBefore)) {
        for (const QString &seated : m_media.bots(name))
            m_media.removeBot(name, seated);
    }
}

QStringList DevServer::speakingBotsIn(const QString &channelId) const
{
    return m_media.bots(QStringLiteral("voice:") + channelId);
}

} // namespace tarvolin
