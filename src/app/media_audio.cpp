#include "app/media_audio.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace {

class MediaClip : public AudioClip
{
public:
    MediaClip() : m_player(this), m_output(this)
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString &error) { Q_EMIT failed(error); });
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
    QMediaPlayer m_player;
    QAudioOutput m_output;
};

} // namespace

std::unique_ptr<AudioClip> MediaAudio::make()
{
    return std::make_unique<MediaClip>();
}
