// What the media server's bots say: short phrases synthesized once at start-up with espeak-ng,
// or tone bursts where it is not installed, as mono 16-bit samples.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace tarvolin {

struct BotPhrases
{
    int sampleRate = 22050;
    QList<QByteArray> clips;   // mono S16LE samples, one clip per phrase

    static BotPhrases synthesize(const QStringList &texts);
    static BotPhrases tones(int count);
};

} // namespace tarvolin
