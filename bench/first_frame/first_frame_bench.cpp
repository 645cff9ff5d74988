// The whole program's first frame beside its yardsticks, each timed as a whole process from its
// start to its end at the first painted frame: a bare window, a bare window that shows one label
// in the app font (the toolkit's text floor), and a bare window that loads the app's libraries
// without running them (what the libraries cost). Each iteration runs them in turn, so that
// the ratios, taken pair by pair, hold while the machine's speed drifts. The programs are looked
// for beside this one; they run off screen unless QT_QPA_PLATFORM names a platform.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// How many times each program runs before the counted runs, to warm the file cache.
constexpr int kWarmUps = 2;
constexpr int kRuns = 16;

struct Run
{
    double milliseconds = 0;
    double peakMebibytes = 0;
};

// Starts the program with its output thrown away and waits for its end; none when it could not be
// started or did not end well.
std::optional<Run> runToEnd(const std::string &path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string argument = path;
    char *arguments[] = {argument.data(), nullptr};
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    return Run{took.count(), double(usage.ru_maxrss) / 1024};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The median over the runs of one figure, and of its ratio to a yardstick's run of the same turn.
double medianOf(const std::vector<Run> &runs, double Run::*figure)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(run.*figure);
    return median(values);
}

double medianRatio(const std::vector<Run> &runs, const std::vector<Run> &yardstick, double Run::*figure)
{
    std::vector<double> ratios;
    for (size_t turn = 0; turn < runs.size(); ++turn)
        ratios.push_back(runs[turn].*figure / (yardstick[turn].*figure));
    return median(ratios);
}

const std::filesystem::path kHere = std::filesystem::read_symlink("/proc/self/exe").parent_path();

void firstFrame(benchmark::State &state)
{
    enum { App, Window, Label, Libraries };
    const std::array<std::string, 4> programs{(kHere / "app_first_frame").string(),
                                              (kHere / "bare_window").string(),
                                              (kHere / "bare_label").string(),
                                              (kHere / "bare_window_libraries").string()};
    std::array<std::vector<Run>, 4> runs;
    for (int warmUp = 0; warmUp < kWarmUps; ++warmUp) {
        for (const std::string &program : programs) {
            if (!runToEnd(program)) {
                state.SkipWithError(("cannot run " + program).c_str());
                return;
            }
        }
    }
    for (auto _ : state) {
        for (size_t which = 0; which < programs.size(); ++which) {
            const std::optional<Run> run = runToEnd(programs[which]);
            if (!run) {
                state.SkipWithError(("cannot run " + programs[which]).c_str());
                return;
            }
            runs[which].push_back(*run);
        }
        state.SetIterationTime(runs[App].back().milliseconds / 1000);
    }
    const std::array<const char *, 4> names{"app", "window", "label", "libraries"};
    for (size_t which = 0; which < programs.size(); ++which) {
        state.counters[std::string(names[which]) + "_ms"] = medianOf(runs[which], &Run::milliseconds);
        state.counters[std::string(names[which]) + "_MiB"] = medianOf(runs[which], &Run::peakMebibytes);
    }
    state.counters["time_vs_window"] = medianRatio(runs[App], runs[Window], &Run::milliseconds);
    state.counters["time_vs_label"] = medianRatio(runs[App], runs[Label], &Run::milliseconds);
    state.counters["peak_vs_window"] = medianRatio(runs[App], runs[Window], &Run::peakMebibytes);
    state.counters["peak_vs_label"] = medianRatio(runs[App], runs[Label], &Run::peakMebibytes);
    state.counters["libraries_time_vs_window"] =
        medianRatio(runs[Libraries], runs[Window], &Run::milliseconds);
    state.counters["libraries_peak_vs_window"] =
        medianRatio(runs[Libraries], runs[Window], &Run::peakMebibytes);
}

BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
