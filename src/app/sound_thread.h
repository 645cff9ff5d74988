// The thread where an output's sound players are made, driven and destroyed, one piece of work
// after another. GStreamer's PulseAudio sinks share one main loop in the process, freed with the
// last sink that used it, and a sink being set up reads it unguarded: with players on several
// threads, a player made on one touched the loop that the last player let go on another had just
// freed, and the process aborted. A player whose sound server went away can also block its thread
// for good in its teardown: the thread is then `stuck`, and its owner moves on to a new one.
#pragma once

#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace tarvolin {

class SoundThread
{
public:
    // How long one piece of work may run before the thread counts as stuck.
    static constexpr std::chrono::milliseconds kStuckAfter{5000};

    explicit SoundThread(std::chrono::milliseconds stuckAfter = kStuckAfter);
    // The thread ends once the work queued before has run; a stuck one is left to the process's end.
    ~SoundThread();

    SoundThread(const SoundThread &) = delete;
    SoundThread &operator=(const SoundThread &) = delete;

    // Runs `work` on the thread after the work posted before it.
    void post(std::function<void()> work);
    bool stuck() const;

private:
    const std::chrono::milliseconds m_stuckAfter;
    QThread *m_thread;
    QObject *m_context;   // lives on m_thread, for the queued calls
    // When the work running now began, in ms of the steady clock; 0 while idle.
    const std::shared_ptr<std::atomic<qint64>> m_busySince = std::make_shared<std::atomic<qint64>>(0);
};

} // namespace tarvolin
