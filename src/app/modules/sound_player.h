// What the sound module, loaded when the first sound is made, offers the app: one player of Qt
// Multimedia into the default output device. Only plain virtual calls cross between the two, so
// the module needs nothing of the app and the app links none of the audio stack.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace tarvolin {

class SoundPlayer
{
public:
    // Called on the player's thread whenever playing fails, with the reason.
    using Failed = std::function<void(const QString &error)>;
    // The module's one entry, found by kMakeSoundPlayer.
    using Make = SoundPlayer *(*)(Failed failed);

    virtual ~SoundPlayer() = default;
    virtual void setLooping(bool looping) = 0;
    // 0..1.
    virtual void setVolume(double volume) = 0;
    virtual void load(const QUrl &source) = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
};

inline constexpr char kSoundModule[] = "tarvolin_sound";
inline constexpr char kMakeSoundPlayer[] = "tarvolinMakeSoundPlayer";

} // namespace tarvolin
