// Hands writes and deletes to a secure store one at a time, in the order they were made. Nobody
// waits for them; a failure is logged by key (never with the value) and the next one goes on.
#pragma once

#include "platform/secure_store.h"

#include <QString>

#include <deque>
#include <memory>
#include <optional>

class StoreWriter
{
public:
    explicit StoreWriter(std::shared_ptr<SecureStore> store);

    void write(QString key, QString value);
    void remove(QString key);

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
        std::deque<Change> changes;
        bool draining = false;
    };

    void push(Change change);
    static QCoro::Task<> drain(std::shared_ptr<Queue> queue);

    std::shared_ptr<Queue> m_queue;
};
