// The tasks one object has started: they are cancelled when the object goes or when it calls
// cancelAll(); a request in flight is aborted and its task resumes with Cancelled. Every object
// that starts asynchronous work holds one (TaskSlot where a new task replaces the last).
#pragma once

#include "api/detach.h"
#include "api/task_token.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace tarvolin {

class TaskScope
{
public:
    TaskScope() = default;
    ~TaskScope() { cancelAll(); }
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;

    // Calls `begin` (which returns the task) with the new task's token current, so the requests
    // the task makes before its first wait are its own too. `what` opens the failure's log line.
    template<typename Begin>
    void start(Begin &&begin, QString what)
    {
        std::erase_if(m_running,
                      [](const std::weak_ptr<TaskToken> &token) { return token.expired(); });
        auto token = std::make_shared<TaskToken>();
        m_running.push_back(token);
        const TaskToken::Use use(token);
        [[maybe_unused]] auto running =
            detail::guarded(std::forward<Begin>(begin)(), std::move(what), std::move(token));
    }

    void cancelAll()
    {
        for (const std::weak_ptr<TaskToken> &held : std::exchange(m_running, {})) {
            if (const std::shared_ptr<TaskToken> token = held.lock())
                token->cancel();
        }
    }

private:
    std::vector<std::weak_ptr<TaskToken>> m_running;   // a task holds its token until it ends
};

// At most one task: starting one cancels the one before (join, leave, join again).
class TaskSlot
{
public:
    template<typename Begin>
    void start(Begin &&begin, QString what)
    {
        m_scope.cancelAll();
        m_scope.start(std::forward<Begin>(begin), std::move(what));
    }
    void cancel() { m_scope.cancelAll(); }

private:
    TaskScope m_scope;
};

} // namespace tarvolin
