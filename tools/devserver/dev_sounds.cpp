/*
 * Renders short three-note clips from a fixed table into WAV bytes and describes them as JSON for
 * a soundboard. The entries from board() carry a URL ending in the clip's name plus ".wav", and
 * wav() looks a clip up by that same file name, so the two must keep spelling it alike. playData()
 * copies the fields of such an entry into the data of a play event. No state is kept between
 * calls, so their order is free.
 */
#include "dev_sounds.h"

#include <QtEndian>

#include <array>
#include <cmath>
#include <numbers>

namespace tarvolin {

namespace {

constexpr int kRate = 22050;

struct Clip
{
    const char *id;
    const char *name;
    const char *emoji;
    std::array<double, 3> notes;   // hertz, one after another
    int noteMs;
};

constexpr std::array kClips{
    Clip{"9001", "chime", "🔔", {880, 1108.7, 1318.5}, 180},
    Clip{"9002", "boing", "🪀", {220, 330, 165}, 220},
    Clip{"9003", "tada", "🎉", {523.3, 659.3, 784}, 260},
};

const Clip *clipNamed(const QString &fileName)
{
    for (const Clip &clip : kClips) {
        if (fileName == QLatin1String(clip.name) + QStringLiteral(".wav"))
            return &clip;
    }
    return nullptr;
}

int lengthMs(const Clip &clip)
{
    // For chime this gives 3 * 180 = 540 ms. wav() derives its sample count from the same noteMs,
    // so the announced end_ms matches the audio.
    return int(clip.notes.size()) * clip.noteMs;
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), 4);
}

void put16(QByteArray &out, quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), 2);
}

} // namespace

namespace dev_sounds {

QJsonArray board(const QUrl &base)
{
    QJsonArray sounds;
    for (const Clip &clip : kClips) {
        // kPath starts with a slash, so resolving it replaces any path in base and keeps only its
        // scheme and host.
        const QString file = QLatin1String(kPath) + QLatin1String(clip.name) + QStringLiteral(".wav");
        sounds.append(QJsonObject{{"id", clip.id}, {"name", clip.name},
                                  {"emoji", QString::fromUtf8(clip.emoji)},
                                  {"url", base.resolved(QUrl(file)).toString()},
                                  {"author_name", "Tarvolin"}, {"start_ms", 0},
                                  {"end_ms", lengthMs(clip)}, {"gain", 1.0},
                                  {"created_at", "2026-01-01T00:00:00Z"}});
    }
    return sounds;
}

std::optional<QByteArray> wav(const QString &fileName)
{
    const Clip *clip = clipNamed(fileName);
    if (!clip)
        return std::nullopt;
    // Multiplying before dividing keeps the integer result exact: 22050 * 180 / 1000 = 3969
    // samples a note.
    const int noteSamples = kRate * clip->noteMs / 1000;
    QByteArray samples;
    for (const double hertz : clip->notes) {
        for (int i = 0; i < noteSamples; ++i) {
            // Each note fades out, so the clip sounds plucked rather than beeped.
            const double fade = 1.0 - double(i) / noteSamples;
            const double value = 0.4 * fade * std::sin(2 * std::numbers::pi * hertz * i / kRate);
            // The value peaks near 0.4 * 32767 = 13106, well inside 16 bits. Going through qint16
            // keeps the sign bits, since casting a negative double straight to unsigned is
            // undefined.
            put16(samples, quint16(qint16(value * 32767)));
        }
    }
    QByteArray out("RIFF");
    // The samples are rendered first because the header needs their size. Chime has 3 * 3969
    // samples of 2 bytes, 23814 in all, so this field holds 23850.
    put32(out, quint32(36 + samples.size()));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, quint32(samples.size()));
    return out + samples;
}

QJsonObject playData(const QJsonObject &sound, const QString &channelId, const QString &accountId)
{
    // A key that sound lacks reads as undefined, and QJsonObject then leaves it out of the result.
    return QJsonObject{{"channel_id", channelId}, {"account_id", accountId},
                       {"sound_id", sound.value(u"id")}, {"name", sound.value(u"name")},
                       {"emoji", sound.value(u"emoji")}, {"url", sound.value(u"url")},
                       {"start_ms", sound.value(u"start_ms")}, {"end_ms", sound.value(u"end_ms")},
                       {"gain", sound.value(u"gain")}};
}

} // namespace dev_sounds

} // namespace tarvolin
