// A server's own emoji, stickers and soundboard sounds, and the backend's analysis of an uploaded
// sound file.
#pragma once

#include "api/json_value.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>

namespace tarvolin {

// The upload time defaults to the moment of reading or construction.
struct ServerEmoji
{
    QString id;
    QString name;   // used between colons
    QString url;
    QString authorName;
    bool animated = false;
    QDateTime createdAt = QDateTime::currentDateTime();

    static ServerEmoji fromJson(const JsonValue &v);

    // "<:name:id>", the wire form of a still emoji in message text.
    QString token() const;
    // "name:id", the key of a reaction with this emoji.
    QString reaction() const;
};

struct ServerSticker
{
    QString id;
    QString name;
    QString emoji;   // the emoji the sticker stands for
    QString url;
    QString authorName;

    static ServerSticker fromJson(const JsonValue &v);
};

struct ServerSound
{
    QString id;
    QString name;
    QString emoji;   // shown on the sound's tile
    QString url;
    QString authorName;
    std::int64_t startMs = 0;   // the part that plays, from the file's start
    std::int64_t endMs = 0;
    double gain = 1.0;
    QDateTime createdAt = QDateTime::currentDateTime();

    static ServerSound fromJson(const JsonValue &v);

    // Negative when the end lies before the start.
    std::chrono::milliseconds length() const { return std::chrono::milliseconds(endMs - startMs); }
};

struct Expressions
{
    QList<ServerEmoji> emojis;
    QList<ServerSticker> stickers;
    QList<ServerSound> sounds;

    static Expressions fromJson(const JsonValue &v);

    // The first emoji with that id, or null; valid while these expressions are unchanged.
    const ServerEmoji *emoji(QStringView id) const;
    // The first emoji with exactly that name (case matters), or null.
    const ServerEmoji *emojiNamed(QStringView name) const;
};

struct SoundProbe
{
    std::int64_t durationMs = 0;   // the whole file
    std::int64_t startMs = 0;      // where the suggested part begins
    QList<std::int64_t> peaks;     // loudness for the waveform, in file order

    static SoundProbe fromJson(const JsonValue &v);
};

} // namespace tarvolin
