// The clip player: short sounds through the platform's audio player. Program assets play once
// (one kept player per asset, restarted rather than layered) or in a loop; a part of a sound
// file, from an address or from its bytes, plays until its end. Failures are logged, never
// thrown.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <variant>

namespace tarvolin {

// One player of the platform. It reports a failure at any time after load().
class AudioClip : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setLooping(bool looping) = 0;
    // 0..1.
    virtual void setVolume(double volume) = 0;
    virtual void load(const QUrl &source) = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void failed(const QString &error);
};

// Makes the platform's players.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual std::unique_ptr<AudioClip> make() = 0;
};

// What the interface sounds and the soundboard ask of the clip player.
class ClipPlayer
{
public:
    // Only its first call acts.
    using Stop = std::function<void()>;
    // The bytes of a sound file, or its address.
    using Source = std::variant<QByteArray, QUrl>;

    virtual ~ClipPlayer() = default;
    // Plays an asset ("sounds/join.wav") once, from its beginning.
    virtual void playClip(const QString &asset) = 0;
    // Plays an asset in a loop until the answer is called.
    virtual Stop loopClip(const QString &asset) = 0;
    // Plays the part from `startMs` to `endMs` at `volume` (clamped to 0..1).
    virtual Stop playPart(qint64 startMs, qint64 endMs, double volume, Source source) = 0;
    // Lets go of the players kept for playClip; loops and parts belong to their stops.
    virtual void disposeClips() = 0;
};

// A player that plays nothing, for a shell without sound.
class SilentClips : public ClipPlayer
{
public:
    void playClip(const QString &) override {}
    Stop loopClip(const QString &) override { return [] {}; }
    Stop playPart(qint64, qint64, double, Source) override { return [] {}; }
    void disposeClips() override {}
};

class Clips : public QObject, public ClipPlayer
{
    Q_OBJECT

public:
    // Assets are found under `assets`; temporary sound files go to `temporary`.
    Clips(std::unique_ptr<AudioOutput> output, QString assets, QString temporary,
          QObject *parent = nullptr);
    ~Clips() override;

    void playClip(const QString &asset) override;
    Stop loopClip(const QString &asset) override;
    Stop playPart(qint64 startMs, qint64 endMs, double volume, Source source) override;
    void disposeClips() override;

    // Where the bytes of a part are kept: "tarvolin-sound-" + length + "-" + a hash of every
    // byte, so two sounds that share their opening never share a file.
    static QString partFileName(const QByteArray &bytes);

private:
    AudioClip *adopt(std::unique_ptr<AudioClip> clip);
    QUrl assetUrl(const QString &asset) const;
    // The temporary file of the bytes, written when it is missing or not whole; empty on failure.
    QString partFile(const QByteArray &bytes, QString &error) const;

    const std::unique_ptr<AudioOutput> m_output;
    const QString m_assets;
    const QString m_temporary;
    QHash<QString, AudioClip *> m_cache;   // one per asset
};

} // namespace tarvolin
