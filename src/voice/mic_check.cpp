/*
 * Runs one microphone test at a time: a task opens the track, its level signal feeds the meter,
 * and a loop-back is then started for playback. Holding the track is what counts as running, so a
 * loop-back that fails to start leaves the meter working. Each wait can outlast the check, so the
 * coroutines look at a QPointer before they touch members again.
 */
#include "voice/mic_check.h"

#include "api/errors.h"
#include "voice/loopback.h"
#include "voice/voice.h"
#include "voice/voice_logging.h"

#include <QPointer>

#include <algorithm>

namespace tarvolin {

namespace {

// Taking the pointer by value keeps the loop-back alive in the coroutine's frame until its stop
// has finished, even when the check is gone.
QCoro::Task<> finish(std::shared_ptr<Loopback> loopback)
{
    co_await loopback->stop();
}

} // namespace

MicCheck::MicCheck(Voice &voice, std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_voice(voice), m_refresh(std::move(refresh))
{}

MicCheck::~MicCheck()
{
    release();
}

void MicCheck::start()
{
    // While the track is still opening running() is false, so the flag is what keeps a second
    // start out.
    if (m_starting || running())
        return;
    m_tasks.start([&] { return run(); }, QStringLiteral("microphone check"));
}

QCoro::Task<> MicCheck::run()
{
    QPointer self(this);
    m_starting = true;
    m_issue.reset();
    Q_EMIT changed();
    std::unique_ptr<LocalAudio> audio;
    // A catch handler cannot contain co_await, so the failure is carried out of it and handled
    // below, where the access check can be awaited.
    std::optional<CaptureFailure> failure;
    try {
        audio = co_await m_voice.openCheckAudio();
    } catch (const Cancelled &) {
        co_return;
    } catch (const std::exception &error) {
        failure = CaptureFailure{dynamic_cast<const MediaError *>(&error)
                                     ? QStringLiteral("MediaError")
                                     : QStringLiteral("Error"),
                                 QString::fromUtf8(error.what())};
    }
    if (!self)
        co_return;
    m_starting = false;
    if (failure) {
        QPointer voice(&m_voice);
        co_await m_voice.checkAccess(failure);
        if (!self || !voice)
            co_return;
        qCDebug(lcVoice).noquote() << "microphone check: " + failure->text;
        m_issue = micIssue(failure->text);
        m_errorText = failure->text;
        Q_EMIT changed();
        co_return;
    }
    LocalAudio *track = audio.get();
    connect(track, &LocalAudio::level, this, &MicCheck::onLevel);
    m_audio = std::move(audio);
    Q_EMIT changed();
    if (m_refresh)
        m_refresh();
    co_await play(track);
}

QCoro::Task<> MicCheck::play(LocalAudio *audio)
{
    // The track pointer serves as an identity here and is not dereferenced, as the track may be
    // destroyed during the wait.
    QPointer self(this);
    std::unique_ptr<Loopback> loopback;
    try {
        loopback = co_await m_voice.startLoopback();
    } catch (const std::exception &error) {
        qCDebug(lcVoice).noquote() << "microphone check playback: " + QString::fromUtf8(error.what());
        co_return;
    }
    // Stopped or started again meanwhile: this loop-back is nobody's.
    if (!self || m_audio.get() != audio) {
        co_await loopback->stop();
        co_return;
    }
    m_loopback = std::move(loopback);
    Q_EMIT changed();
}

void MicCheck::onLevel(double peak)
{
    // A peak of 1.3 is shown as 1.0, which keeps the range level() promises.
    m_level = std::clamp(peak, 0.0, 1.0);
    Q_EMIT changed();
}

void MicCheck::stop()
{
    if (!release())
        return;
    m_level = 0;
    Q_EMIT changed();
}

bool MicCheck::release()
{
    // Both members are emptied before anything else happens, so a second call finds nothing to
    // stop and returns false.
    std::unique_ptr<LocalAudio> audio = std::move(m_audio);
    std::shared_ptr<Loopback> loopback = std::move(m_loopback);
    if (loopback)
        m_voice.run([loopback] { return finish(loopback); },
                    QStringLiteral("microphone check playback"));
    return audio != nullptr;
}

} // namespace tarvolin
