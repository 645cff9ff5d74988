/*
 * Runs a task under a shared flag that a local destructor clears, also when the task throws, and
 * ignores further requests while the flag is set.
 */
#include "ui/common/one_open.h"

namespace tarvolin {

namespace {

QCoro::Task<> whileOpen(std::shared_ptr<bool> open, QCoro::Task<> task)
{
    struct Closed
    {
        std::shared_ptr<bool> open;
        ~Closed() { *open = false; }
    } closed{open};
    co_await std::move(task);
}

} // namespace

void OneOpen::run(const std::function<QCoro::Task<>()> &open, QString what)
{
    if (*m_open)
        return;
    *m_open = true;
    m_tasks.start([&] { return whileOpen(m_open, open()); }, std::move(what));
}

} // namespace tarvolin
