// How long the app takes to its first painted frame, off screen: from entering start-up (settings
// from an in-memory store, a server that does not answer) to the first frame of the root view. The
// counter adds the time from the process start to the first frame of the first run, which also
// pays for loading the fonts and building the style.
#include "app/app_objects.h"
#include "app/desktop_settings.h"
#include "platform/memory_secure_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QWidget>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

using namespace tarvolin;

namespace {

// Started while the program's statics are made: as near to the process start as it can see.
const QElapsedTimer kSinceProcessStart = [] {
    QElapsedTimer clock;
    clock.start();
    return clock;
}();

// Notes the first paint of any widget of the app's window.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const AppObjects &app) : m_app(app) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_app.window()) {
            const auto *widget = qobject_cast<QWidget *>(target);
            m_painted = m_painted || (widget && widget->window() == m_app.window());
        }
        return false;
    }

private:
    const AppObjects &m_app;
    bool m_painted = false;
};

QCoro::Task<> startUp(QPointer<AppObjects> app, std::shared_ptr<bool> done)
{
    co_await app->start();
    *done = true;
}

// The frame is whole once the event that painted it has been handled.
void runUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void firstFrame(benchmark::State &state)
{
    static std::optional<qint64> firstFromProcessStart;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto app = std::make_unique<AppObjects>(
            std::make_shared<MemorySecureStore>(),
            std::make_unique<DesktopSettings>(DesktopSettings::Values{}));
        FirstPaint watch(*app);
        auto done = std::make_shared<bool>(false);
        [[maybe_unused]] auto running = startUp(app.get(), done);
        runUntil([&] { return watch.painted(); });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!firstFromProcessStart)
            firstFromProcessStart = kSinceProcessStart.elapsed();
        // The restore ends before the objects go, as in the app.
        runUntil([&] { return *done; });
    }
    state.counters["from_process_start_ms"] = double(*firstFromProcessStart);
}

BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// A loopback port that was free a moment ago: nothing answers there.
QByteArray unreachableAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return "http://127.0.0.1:" + QByteArray::number(probe.serverPort());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QByteArray nowhere = unreachableAddress();
    qputenv("TARVOLIN_SITE", nowhere);
    qputenv("TARVOLIN_DIRECT", nowhere);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
