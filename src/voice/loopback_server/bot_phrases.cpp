#include "voice/loopback_server/bot_phrases.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarvolin {

namespace {

// The samples and rate of a 16-bit mono WAV; nothing when it is not one.
bool readWav(const QByteArray &wav, QByteArray &samples, int &rate)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return false;
    qsizetype at = 12;
    bool haveFormat = false;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        // espeak-ng writes to a pipe and cannot go back to fill in the sizes: data runs to the end.
        quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        at += 8;
        if (id == "fmt " && at + 16 <= wav.size()) {
            const auto channels = qFromLittleEndian<quint16>(wav.constData() + at + 2);
            rate = int(qFromLittleEndian<quint32>(wav.constData() + at + 4));
            const auto bits = qFromLittleEndian<quint16>(wav.constData() + at + 14);
            haveFormat = channels == 1 && bits == 16 && rate > 0;
        } else if (id == "data") {
            samples = wav.mid(at, size == 0 || at + size > quint32(wav.size()) ? -1 : qsizetype(size));
            samples.truncate(samples.size() & ~qsizetype(1));
            return haveFormat && !samples.isEmpty();
        }
        at += size + (size & 1);
    }
    return false;
}

} // namespace

BotPhrases BotPhrases::synthesize(const QStringList &texts)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (program.isEmpty())
        return tones(int(texts.size()));
    BotPhrases out;
    for (const QString &text : texts) {
        QProcess speak;
        speak.start(program, {QStringLiteral("--stdout"), QStringLiteral("-s"), QStringLiteral("150"), text});
        if (!speak.waitForFinished(10000))
            continue;
        QByteArray samples;
        int rate = 0;
        if (readWav(speak.readAllStandardOutput(), samples, rate)) {
            out.sampleRate = rate;
            out.clips.append(samples);
        }
    }
    return out.clips.isEmpty() ? tones(int(texts.size())) : out;
}

BotPhrases BotPhrases::tones(int count)
{
    BotPhrases out;
    for (int i = 0; i < std::max(count, 1); ++i) {
        // A second and a half of a tone, a different one per phrase, at a third of full scale.
        const double frequency = 220.0 * (1 + i % 4);
        const int samples = out.sampleRate * 3 / 2;
        QByteArray clip(samples * 2, Qt::Uninitialized);
        auto *data = reinterpret_cast<std::int16_t *>(clip.data());
        for (int s = 0; s < samples; ++s)
            data[s] = std::int16_t(10000 * std::sin(2 * std::numbers::pi * frequency * s / out.sampleRate));
        out.clips.append(clip);
    }
    return out;
}

} // namespace tarvolin
