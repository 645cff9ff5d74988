// The soundboard sounds played in the call: one clip per account, played locally from the sound's
// address, and the progress of the user's own sound.
#pragma once

#include "state/sounds/clips.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvolin {

class JsonValue;
class Preferences;

// The own sound now playing: when it started (ms of the engine's clock), how long it is.
struct OwnSound
{
    qint64 at = 0;
    qint64 ms = 0;
    QString soundId;

    friend bool operator==(const OwnSound &, const OwnSound &) = default;
};

class Soundboard : public QObject
{
    Q_OBJECT

public:
    Soundboard(Preferences &preferences, ClipPlayer &clips, std::function<qint64()> clock,
               QObject *parent = nullptr);
    ~Soundboard() override;

    // A SOUND_PLAY of the call; `me` is the local identity. Throws FormatError on broken data.
    void play(const JsonValue &data, const QString &me);
    // A SOUND_STOP of the call's channel.
    void stop(const QString &accountId, const QString &me);
    // Clears the own sound, telling of it.
    void clearOwn();
    // Stops every clip and forgets the own sound without telling (a leave, the end).
    void quiet();
    const std::optional<OwnSound> &mySound() const { return m_mySound; }

Q_SIGNALS:
    void ownChanged();

private:
    void setOwn(std::optional<OwnSound> sound);
    void stopClip(const QString &accountId);

    Preferences &m_preferences;
    ClipPlayer &m_clips;
    std::function<qint64()> m_clock;
    QHash<QString, ClipPlayer::Stop> m_playing;   // by account
    std::optional<OwnSound> m_mySound;
    QTimer m_ownTimer;
};

} // namespace tarvolin
