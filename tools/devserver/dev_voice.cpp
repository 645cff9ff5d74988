// The dev server's voice rooms: members in them who speak now and then through the media server.
#include "dev_server.h"

#include <memory>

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
    const auto phrases = std::make_shared<const BotPhrases>(BotPhrases::synthesize(kPhrases));
    for (const DemoAccount::VoiceRoom &room : m_account.voiceRooms()) {
        for (const QString &occupant : room.occupants.mid(0, kSpeakersPerRoom))
            m_media.addBot(QStringLiteral("voice:") + room.channelId, occupant, occupant, phrases);
    }
}

} // namespace tarvolin
