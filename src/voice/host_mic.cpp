/*
 * Puts each question to the host as a method call on one channel and gives back its text. The two
 * short questions wait as long as the channel does, while report() limits its wait: the call runs
 * as a task of its own and meets the waiting coroutine in a shared PendingReport.
 */
#include "voice/host_mic.h"

#include "api/errors.h"

#include <QObject>

#include <QCoroSignal>

#include <exception>
#include <memory>

namespace tarvolin {

namespace {

// One report asked of the host: its answer or failure, whenever it comes.
class PendingReport : public QObject
{
    Q_OBJECT

public:
    // Set before `settled` is emitted, so whoever finds it false can still wait for the signal.
    bool done = false;
    ChannelValue answer;
    std::exception_ptr failure;

Q_SIGNALS:
    void settled(bool answered);
};

// An answer that is not text, null included, becomes no value and not an error.
std::optional<QString> textOf(const ChannelValue &answer)
{
    return answer.isText() ? std::optional(answer.text()) : std::nullopt;
}

} // namespace

HostMic::HostMic(Messenger &messenger, std::chrono::milliseconds reportWait)
    : m_channel(QStringLiteral("tarvolin/mic"), messenger), m_reportWait(reportWait)
{
}

// The arguments are taken by value because the coroutine outlives the caller's expressions. What
// invoke() throws passes on to whoever awaits the result.
QCoro::Task<std::optional<QString>> HostMic::askText(QString method, ChannelValue arguments) const
{
    const ChannelValue answer = co_await m_channel.invoke(std::move(method), std::move(arguments));
    co_return textOf(answer);
}

QCoro::Task<std::optional<QString>> HostMic::defaultInput()
{
    return askText(QStringLiteral("defaultInput"), {});
}

QCoro::Task<std::optional<QString>> HostMic::consent()
{
    return askText(QStringLiteral("consent"), {});
}

QCoro::Task<std::optional<QString>> HostMic::report(QString deviceId)
{
    // The host's answer may come after the wait gave up, or never: it settles an object of its
    // own, which the wait holds only while it waits.
    auto pending = std::make_shared<PendingReport>();
    // Captures nothing and takes the id and the report by value: captures would live in this
    // lambda, which is gone once report() ends, while the call may still be suspended.
    const auto ask = [](const MethodChannel &channel, QString id,
                        std::shared_ptr<PendingReport> settled) -> QCoro::Task<> {
        try {
            settled->answer = co_await channel.invoke(QStringLiteral("report"), ChannelValue(id));
        } catch (...) {
            // Kept for report() to rethrow to its own caller, instead of ending in the task.
            settled->failure = std::current_exception();
        }
        settled->done = true;
        Q_EMIT settled->settled(true);
    };
    m_tasks.start([&] { return ask(m_channel, deviceId, pending); },
                  QStringLiteral("microphone: report"));
    // The host may have answered during the start; that signal is already past, and waiting for it
    // would run into the timeout.
    if (!pending->done) {
        const std::optional<bool> settled =
            co_await qCoro(pending.get(), &PendingReport::settled, m_reportWait);
        // No value means that the time ran out. A later answer still fills the shared object,
        // which nobody reads any more.
        if (!settled)
            throw TimeoutError("the host gave no microphone report in time");
    }
    if (pending->failure)
        std::rethrow_exception(pending->failure);
    co_return textOf(pending->answer);
}

} // namespace tarvolin

#include "host_mic.moc"
