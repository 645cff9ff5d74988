/*
 * Answers questions about the microphone. Consent, the default input and the Sound panel are dealt
 * with inside the call; the two report methods run on a detached thread, whose result returns
 * through a promise and a future that the coroutine awaits. The worker holds its own share of the
 * MicSystem, so it can finish even when the channel is gone.
 */
#include "host/channels/mic_channel.h"

#include "host/services/mic_report.h"

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>

#include <system_error>
#include <thread>

namespace tarvolin::host {

namespace {

// What a report call answers when no worker thread can be had: the system's out-of-memory code.
constexpr ResultCode kNoWorker = ResultCode(0x8007000E);

QFuture<MicReportOutcome> startReport(std::shared_ptr<MicSystem> system, std::string target, bool withCapture)
{
    // Shared because both the worker and the catch branch below need the promise, and the worker
    // outlives this function.
    auto promise = std::make_shared<QPromise<MicReportOutcome>>();
    QFuture<MicReportOutcome> future = promise->future();
    promise->start();
    try {
        std::thread([system = std::move(system), promise, target = std::move(target), withCapture] {
            promise->addResult(runMicReport(*system, target, withCapture));
            promise->finish();
        }).detach();
    } catch (const std::system_error &) {
        // No thread was started, so nobody else would fill the promise; without a result here the
        // awaiting call would never end.
        promise->addResult(MicReportOutcome{kNoWorker, {}});
        promise->finish();
    }
    return future;
}

} // namespace

MicChannel::MicChannel(Messenger &messenger, std::shared_ptr<MicSystem> system)
    : m_system(std::move(system)), m_channel(QStringLiteral("tarvolin/mic"), messenger)
{
    m_channel.setHandler([this](QString method, ChannelValue arguments) {
        return answer(std::move(method), std::move(arguments));
    });
}

// Takes its parameters by value so that they live in the coroutine's frame; references could
// dangle once it suspends.
QCoro::Task<MethodAnswer> MicChannel::answer(QString method, ChannelValue arguments)
{
    if (!m_system)
        co_return MethodAnswer::notImplemented();
    if (method == u"soundPanel")
        co_return MethodAnswer::success(m_system->openSoundPanel());
    if (method == u"consent")
        co_return MethodAnswer::success(QString::fromStdString(readConsent(m_system->registry())));
    if (method == u"defaultInput")
        co_return MethodAnswer::success(QString::fromStdString(m_system->defaultInputName()));
    const bool withCapture = method == u"captureProbe";
    if ((method != u"report" && !withCapture) || !arguments.isText())
        co_return MethodAnswer::notImplemented();
    // Nothing of this object is touched after the wait: the answer goes to whoever still waits.
    const MicReportOutcome outcome = co_await startReport(m_system, arguments.text().toStdString(), withCapture);
    // Only a negative code is a failure, sent as decimal text; zero and positive codes let the
    // report through.
    if (outcome.failure < 0)
        co_return MethodAnswer::error(QStringLiteral("COM"), QString::number(outcome.failure));
    co_return MethodAnswer::success(QString::fromStdString(outcome.report));
}

} // namespace tarvolin::host
