// The microphone check of the voice settings: its own microphone track with the options of a
// call, its level live, and the loop-back that plays it on the speakers; a failed start names
// the issue and keeps the error's text.
#pragma once

#include "api/task_scope.h"
#include "voice/voice_issue.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolin {

class LocalAudio;
class Loopback;
class Voice;

class MicCheck : public QObject
{
    Q_OBJECT

public:
    // `refresh` lists the devices again once a microphone opened (their labels are known then).
    MicCheck(Voice &voice, std::function<void()> refresh, QObject *parent = nullptr);
    // Stops without waiting.
    ~MicCheck() override;

    bool running() const { return m_audio != nullptr; }
    // The last level, 0 to 1.
    double level() const { return m_level; }
    const std::optional<VoiceIssue> &issue() const { return m_issue; }
    const QString &errorText() const { return m_errorText; }
    bool playing() const { return m_loopback != nullptr; }

    void start();
    // The check counts as stopped at once; the loop-back ends on the engine's time.
    void stop();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run();
    QCoro::Task<> play(LocalAudio *audio);
    void onLevel(double peak);
    // Lets go of the track and the loop-back; whether the check ran.
    bool release();

    Voice &m_voice;
    std::function<void()> m_refresh;
    bool m_starting = false;
    std::unique_ptr<LocalAudio> m_audio;
    std::shared_ptr<Loopback> m_loopback;
    double m_level = 0;
    std::optional<VoiceIssue> m_issue;
    QString m_errorText;
    TaskScope m_tasks;
};

} // namespace tarvolin
