// Mouth to ear on the microphone check's loop-back (the real media module, the loop-back module's
// own media server): a chirp played at once into the virtual microphone's feed and into the
// speaker (a combined sink), recorded at the speaker's monitor; the two arrivals are found by
// cross-correlation, so that the player's and the recorder's own latencies cancel. The reference
// is the sound server's own loop-back of the microphone to the speaker at a set latency, measured
// the same way in the same run. Needs the throw-away sound server (scripts/with-pulse.sh).
// Beside the whole, where the time goes: the two ends' streams as the sound server tells their
// latencies (what its client buffer holds and the device's own), and the rest between our push
// into the media client and the mix (the audio source's queue, the media server and the
// receiving jitter buffer).
#include "voice/loopback.h"
#include "voice/module_relay.h"
#include "voice/module_room_factory.h"

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

using namespace tarvolin;

namespace {

constexpr int kRate = 48000;
constexpr int kChirpSamples = kRate / 5;   // 200 ms
constexpr int kChirps = 3;
constexpr double kGoalMs = 60;
constexpr int kReferenceLatencyMs = 20;

// A rising sweep from 500 Hz to 4 kHz under a Hann window.
std::vector<std::int16_t> chirp()
{
    std::vector<std::int16_t> samples(kChirpSamples);
    const double length = double(kChirpSamples) / kRate;
    for (int i = 0; i < kChirpSamples; ++i) {
        const double t = double(i) / kRate;
        const double phase = 2 * std::numbers::pi * (500 * t + (4000 - 500) * t * t / (2 * length));
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kChirpSamples - 1));
        samples[std::size_t(i)] = std::int16_t(std::lround(16000 * window * std::sin(phase)));
    }
    return samples;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template<typename T>
std::optional<T> finish(QCoro::Task<T> task, int ms)
{
    std::optional<T> result;
    bool done = false;
    [[maybe_unused]] auto running = [](QCoro::Task<T> inner, std::optional<T> &out,
                                       bool &flag) -> QCoro::Task<> {
        try {
            out = co_await std::move(inner);
        } catch (const std::exception &) {
        }
        flag = true;
    }(std::move(task), result, done);
    waitUntil([&] { return done; }, ms);
    return result;
}

bool finishVoid(QCoro::Task<> task, int ms)
{
    bool done = false;
    [[maybe_unused]] auto running = [](QCoro::Task<> inner, bool &flag) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &) {
        }
        flag = true;
    }(std::move(task), done);
    return waitUntil([&] { return done; }, ms);
}

QString pactl(const QStringList &arguments)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));   // its words, read below
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("pactl"), arguments);
    run.waitForFinished(5000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// The latency of this process's stream of `kind` ("sink-inputs" or "source-outputs") as the
// sound server tells it, in milliseconds: its buffer's and the device's own.
struct StreamLatency
{
    double bufferMs = 0;
    double deviceMs = 0;
};

std::optional<StreamLatency> ownStreamLatency(const QString &kind)
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString device = kind == QLatin1String("sink-inputs")
                               ? QStringLiteral("Sink Latency:")
                               : QStringLiteral("Source Latency:");
    StreamLatency latency;
    bool ours = false;
    std::optional<StreamLatency> found;
    const auto usecs = [](const QString &line) {
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        return value.section(QLatin1Char(' '), 0, 0).toDouble() / 1000;
    };
    const auto close = [&] {
        if (ours)
            found = latency;
        latency = {};
        ours = false;
    };
    for (const QString &raw : pactl({"list", kind}).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!raw.startsWith(QLatin1Char('\t')) && !line.isEmpty())
            close();   // the next stream's heading
        else if (line.startsWith(QLatin1String("Buffer Latency:")))
            latency.bufferMs = usecs(line);
        else if (line.startsWith(device))
            latency.deviceMs = usecs(line);
        else if (line == QStringLiteral("application.process.id = \"%1\"").arg(pid))
            ours = true;
    }
    close();
    return found;
}

// A module of the sound server while it lives.
class PulseModule
{
public:
    explicit PulseModule(const QStringList &load) : m_id(pactl(QStringList{"load-module"} + load))
    {
    }
    ~PulseModule()
    {
        if (!m_id.isEmpty())
            pactl({"unload-module", m_id});
    }
    bool loaded() const { return !m_id.isEmpty(); }

private:
    QString m_id;
};

// How well the chirp matches `recording` at each place.
std::vector<double> matches(const std::vector<std::int16_t> &recording,
                            const std::vector<std::int16_t> &wave)
{
    std::vector<double> scores;
    if (recording.size() < wave.size())
        return scores;
    scores.resize(recording.size() - wave.size());
    for (std::size_t at = 0; at < scores.size(); ++at) {
        double sum = 0;
        for (std::size_t i = 0; i < wave.size(); ++i)
            sum += double(recording[at + i]) * wave[i];
        scores[at] = sum;
    }
    return scores;
}

// The best place in [from, to) and its score; -1 for an empty stretch.
std::pair<qsizetype, double> best(const std::vector<double> &scores, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(0, from);
    to = std::min<qsizetype>(to, qsizetype(scores.size()));
    if (from >= to)
        return {-1, 0};
    const auto found = std::max_element(scores.begin() + from, scores.begin() + to);
    return {qsizetype(found - scores.begin()), *found};
}

// The delay between the chirp's two arrivals at the speaker's monitor, in milliseconds: the
// direct one and the one through the path under test; none when one of them is not heard.
std::optional<double> measureOnce(const std::vector<std::int16_t> &wave, const QString &waveFile)
{
    QProcess recorder;
    QByteArray bytes;
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, &recorder,
                     [&] { bytes += recorder.readAllStandardOutput(); });
    recorder.start(QStringLiteral("parec"),
                   {"--device=speaker.monitor", "--format=s16le", "--rate=48000", "--channels=1",
                    "--raw", "--latency-msec=10"});
    if (!recorder.waitForStarted(3000))
        return std::nullopt;
    spin(300);
    QProcess::execute(QStringLiteral("pacat"),
                      {"--playback", "--device=chirp_both", "--format=s16le", "--rate=48000",
                       "--channels=1", "--raw", "--latency-msec=10", waveFile});
    spin(1200);
    recorder.kill();
    recorder.waitForFinished(1000);
    bytes += recorder.readAllStandardOutput();
    std::vector<std::int16_t> recording(std::size_t(bytes.size() / 2));
    std::memcpy(recording.data(), bytes.constData(), recording.size() * 2);
    const std::vector<double> scores = matches(recording, wave);
    // The louder arrival, then the best one at least 5 ms from it on either side.
    const auto [first, firstScore] = best(scores, 0, qsizetype(scores.size()));
    if (first < 0 || firstScore <= 0)
        return std::nullopt;
    const qsizetype apart = kRate / 200;
    const auto before = best(scores, 0, first - apart);
    const auto after = best(scores, first + apart, qsizetype(scores.size()));
    const auto &other = before.second > after.second ? before : after;
    if (other.first < 0 || other.second < firstScore / 8)
        return std::nullopt;
    return double(std::abs(other.first - first)) * 1000 / kRate;
}

// The median of a few chirps' delays; none when most were not heard twice.
std::optional<double> measure(const std::vector<std::int16_t> &wave, const QString &waveFile)
{
    std::vector<double> delays;
    for (int i = 0; i < kChirps; ++i) {
        if (const std::optional<double> delay = measureOnce(wave, waveFile))
            delays.push_back(*delay);
    }
    if (delays.size() * 2 <= std::size_t(kChirps))
        return std::nullopt;
    std::sort(delays.begin(), delays.end());
    return delays[delays.size() / 2];
}

void mouthToEar(benchmark::State &state)
{
    if (!qEnvironmentVariableIsSet("TARVOLIN_PULSE")) {
        state.SkipWithError("no throw-away sound server: run under scripts/with-pulse.sh");
        return;
    }
    const std::vector<std::int16_t> wave = chirp();
    QTemporaryFile waveFile;
    if (!waveFile.open()) {
        state.SkipWithError("no temporary file for the chirp");
        return;
    }
    waveFile.write(reinterpret_cast<const char *>(wave.data()), qint64(wave.size() * 2));
    waveFile.flush();
    PulseModule both({"module-combine-sink", "sink_name=chirp_both",
                      "slaves=microphone_feed,speaker"});
    if (!both.loaded()) {
        state.SkipWithError("the combined sink did not load");
        return;
    }
    for (auto _ : state) {
        std::optional<double> reference;
        {
            PulseModule loop({"module-loopback", "source=microphone", "sink=speaker",
                              "latency_msec=" + QString::number(kReferenceLatencyMs)});
            spin(500);
            reference = measure(wave, waveFile.fileName());
        }
        const QString modules = QCoreApplication::applicationDirPath();
        ModuleRoomFactory rooms(modules);
        ModuleRelay relay(modules);
        CaptureOptions plain;
        plain.echoCancellation = plain.autoGainControl = plain.highPassFilter = false;
        plain.noiseSuppression = false;
        std::optional<std::unique_ptr<Loopback>> loopback =
            finish(Loopback::start(rooms, relay, plain), 20000);
        if (!loopback || !*loopback) {
            state.SkipWithError("the loop-back did not start");
            return;
        }
        spin(1500);   // the path settles
        const std::optional<StreamLatency> capture = ownStreamLatency("source-outputs");
        const std::optional<StreamLatency> playback = ownStreamLatency("sink-inputs");
        const std::optional<double> ours = measure(wave, waveFile.fileName());
        finishVoid((*loopback)->stop(), 10000);
        if (!ours || !reference) {
            state.SkipWithError("a chirp was not heard twice");
            return;
        }
        state.counters["mouth_to_ear_ms"] = *ours;
        state.counters["goal_ms"] = kGoalMs;
        state.counters["reference_loop_ms"] = *reference;
        state.counters["times_reference"] = *ours / *reference;
        if (capture && playback) {
            state.counters["capture_buffer_ms"] = capture->bufferMs;
            state.counters["capture_device_ms"] = capture->deviceMs;
            state.counters["playback_buffer_ms"] = playback->bufferMs;
            state.counters["playback_device_ms"] = playback->deviceMs;
            state.counters["push_to_mix_ms"] = *ours - capture->bufferMs - capture->deviceMs -
                                               playback->bufferMs - playback->deviceMs;
        }
    }
}
BENCHMARK(mouthToEar)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
