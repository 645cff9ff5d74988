/*
 * Carries changes to the secure store one at a time, in the order they were asked for. Each change
 * joins a shared queue, and a single coroutine drains it until it is empty. That coroutine shares
 * ownership of the queue, so the queue lives until the last change is handled. A failed change is
 * logged, reported through failed() if the writer is still set, and not tried again.
 */
#include "state/preferences/store_writer.h"

#include "api/detach.h"
#include "state/state_logging.h"

namespace tarvolin {

StoreWriter::StoreWriter(std::shared_ptr<SecureStore> store, QObject *parent)
    : QObject(parent), m_queue(std::make_shared<Queue>(Queue{std::move(store), this, {}, false}))
{
}

void StoreWriter::write(QString key, QString value)
{
    push({std::move(key), std::move(value)});
}

void StoreWriter::remove(QString key)
{
    push({std::move(key), std::nullopt});
}

void StoreWriter::push(Change change)
{
    m_queue->changes.push_back(std::move(change));
    if (m_queue->draining)
        return;
    // Set before drain() starts, since drain() clears it and could finish before detach() returns.
    m_queue->draining = true;
    ++s_draining;
    detach(drain(m_queue), QStringLiteral("preferences: store"));
}

QCoro::Task<> StoreWriter::drain(std::shared_ptr<Queue> queue)
{
    while (!queue->changes.empty()) {
        // Taken off the queue before the wait, during which push() may add more.
        const Change change = std::move(queue->changes.front());
        queue->changes.pop_front();
        QString reason;
        try {
            if (change.value)
                co_await queue->store->write(change.key, *change.value);
            else
                co_await queue->store->remove(change.key);
            continue;
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        } catch (...) {
            reason = QStringLiteral("unknown error");
        }
        qCWarning(lcStore).noquote() << "storing" << change.key << "failed:" << reason;
        if (queue->writer)
            Q_EMIT queue->writer->failed(reason);
    }
    queue->draining = false;
    --s_draining;
}

} // namespace tarvolin
