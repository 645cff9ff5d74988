/*
 * Runs posted work through the event loop of a thread that owns m_context. Each piece stamps its
 * start and clears the stamp at its end, which is what stuck reads from outside. The destructor
 * posts the teardown as the last piece and does not wait for it.
 */
#include "app/sound_thread.h"

namespace tarvolin {

namespace {

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SoundThread::SoundThread(std::chrono::milliseconds stuckAfter)
    : m_stuckAfter(stuckAfter), m_thread(new QThread), m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("sound players"));
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_context->moveToThread(m_thread);
    m_thread->start();
}

SoundThread::~SoundThread()
{
    QObject *context = m_context;
    QThread *thread = m_thread;
    post([context, thread] {
        context->deleteLater();   // goes with the thread's end
        thread->quit();
    });
}

void SoundThread::post(std::function<void()> work)
{
    // The work holds its own share of the stamp, as it may outlive this object.
    QMetaObject::invokeMethod(
        m_context,
        [busySince = m_busySince, work = std::move(work)] {
            // At least 1, as 0 means idle.
            busySince->store(std::max<qint64>(nowMs(), 1));
            work();
            busySince->store(0);
        },
        Qt::QueuedConnection);
}

bool SoundThread::stuck() const
{
    const qint64 since = m_busySince->load();
    return since != 0 && nowMs() - since > m_stuckAfter.count();
}

} // namespace tarvolin
