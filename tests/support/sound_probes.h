// The test sound server's ends, for tests that send sound through the media path: a tone played
// into the virtual microphone's feed, and the level of what the speaker plays.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include <cmath>
#include <cstdint>

namespace tarvolin {

// Speaker levels (RMS of full scale 1) that tell sound heard from silence.
inline constexpr double kHeard = 0.01;
inline constexpr double kSilent = 0.001;

// The level of what the test's speaker plays, read from its monitor (which Qt Multimedia does
// not list) in 100 ms windows.
class SpeakerLevel : public QObject
{
public:
    SpeakerLevel()
    {
        connect(&m_reader, &QProcess::readyReadStandardOutput, this, [this] { read(); });
        m_reader.start(QStringLiteral("parec"),
                       {"--device=speaker.monitor", "--format=s16le", "--rate=48000",
                        "--channels=1", "--raw", "--latency-msec=20"});
        m_reader.waitForStarted(3000);
    }
    ~SpeakerLevel() override
    {
        m_reader.kill();
        m_reader.waitForFinished(1000);
    }
    bool isOpen() const { return m_reader.state() == QProcess::Running; }
    // The RMS of the last whole window, of full scale 1.
    double level() const { return m_level; }

private:
    void read()
    {
        m_pending += m_reader.readAllStandardOutput();
        constexpr qsizetype kWindow = 4800 * 2;
        while (m_pending.size() >= kWindow) {
            const auto *samples = reinterpret_cast<const std::int16_t *>(m_pending.constData());
            double sum = 0;
            for (int i = 0; i < kWindow / 2; ++i)
                sum += double(samples[i]) * samples[i];
            m_level = std::sqrt(sum / (kWindow / 2)) / 32768.0;
            m_pending.remove(0, kWindow);
        }
    }

    QProcess m_reader;
    QByteArray m_pending;
    double m_level = 0;
};

// A tone played into the virtual microphone's feed while it lives.
class FeedTone
{
public:
    FeedTone()
    {
        QProcess load;
        load.start(QStringLiteral("pactl"), {"load-module", "module-sine", "sink=microphone_feed",
                                             "frequency=440"});
        load.waitForFinished(3000);
        m_module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
    }
    ~FeedTone()
    {
        if (!m_module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {"unload-module", m_module});
    }
    bool isPlaying() const { return !m_module.isEmpty(); }

private:
    QString m_module;
};

} // namespace tarvolin
