// Hands writes and deletes to a secure store one at a time, in the order they were made. Nobody
// waits for them; a failure is logged by key (never with the value), reported by failed(), and
// the next one goes on.
#pragma once

#include "platform/secure_store.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace tarvolin {

class StoreWriter : public QObject
{
    Q_OBJECT

public:
    explicit StoreWriter(std::shared_ptr<SecureStore> store, QObject *parent = nullptr);

    void write(QString key, QString value);
    void remove(QString key);

    // Whether any writer of the process still has changes on their way to the store; the
    // program waits for them before it ends.
    static bool isAnyWriting() { return s_draining > 0; }

Q_SIGNALS:
    // The store refused a change; `reason` names neither the value nor anything secret.
    void failed(const QString &reason);

private:
    struct Change
    {
        QString key;
        std::optional<QString> value;   // none deletes the key
    };
    // Shared with the running drain, which finishes the queue even if the writer goes first.
    struct Queue
    {
        std::shared_ptr<SecureStore> store;
        QPointer<StoreWriter> writer;   // told of failures while it lasts
        std::deque<Change> changes;
        bool draining = false;
    };

    void push(Change change);
    static QCoro::Task<> drain(std::shared_ptr<Queue> queue);

    std::shared_ptr<Queue> m_queue;
    static inline int s_draining = 0;   // queues being drained, of every writer
};

} // namespace tarvolin
