// The sound module: built on its own and loaded at run time, so that Qt Multimedia and the audio
// libraries under it are loaded with the first sound, not at start-up.
#include "app/modules/sound_player.h"
#include "voice/ffi/sound_device_provider.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace tarvolin {

namespace {

class MediaSoundPlayer : public SoundPlayer
{
public:
    explicit MediaSoundPlayer(Failed failed)
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [failed = std::move(failed)](QMediaPlayer::Error, const QString &error) {
                             failed(error);
                         });
    }

    void setLooping(bool looping) override
    {
        m_player.setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    }
    void setVolume(double volume) override { m_output.setVolume(float(volume)); }
    void load(const QUrl &source) override { m_player.setSource(source); }
    void seek(qint64 ms) override { m_player.setPosition(ms); }
    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;   // destroyed first: it plays into the output
};

} // namespace

extern "C" __attribute__((visibility("default"))) SoundPlayer *
tarvolinMakeSoundPlayer(SoundPlayer::Failed failed)
{
    keepSoundDevicesOutOfDeviceMonitors();
    return new MediaSoundPlayer(std::move(failed));
}

} // namespace tarvolin
