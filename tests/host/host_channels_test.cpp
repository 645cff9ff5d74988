/*
 * Calls the startup, games and microphone channels by name through a messenger and checks the
 * answers or the errors that come back. A common fixture owns the messenger and the calling side;
 * the fixtures derived from it put a real channel on top of fake system parts. A call therefore
 * runs from the caller through the messenger and the channel to a fake, and its result returns the
 * same way. The fakes hold fixed data, which makes whole answers comparable.
 */
#include "host/channels/games_channel.h"
#include "host/channels/mic_channel.h"
#include "host/channels/startup_channel.h"
#include "host/linux/xdg_autostart.h"
#include "state/session/startup.h"

#include "host/fake_registry.h"
#include "support/async.h"
#include "support/named_cases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tarvolin::host {
namespace {

// The app's calls go through a real messenger, encoded and decoded as between app and host.
class ChannelTest : public testing::Test
{
protected:
    // Runs the task to its end before returning, so the local caller outlives the call. A refused
    // call surfaces here as an exception, which the tests catch. Without arguments a null value is
    // sent.
    ChannelValue call(const QString &channel, const QString &method, ChannelValue arguments = {})
    {
        const MethodChannel caller(channel, messenger);
        return runTask(caller.invoke(method, std::move(arguments)));
    }

    // Belongs to the base class, so it is built before the channels of the derived fixtures and
    // destroyed after them.
    Messenger messenger;
};

class StartupChannelTest : public ChannelTest
{
protected:
    // The order of these four matters: the registry serves the autostart, that serves the launch
    // setting, and the channel uses the last. Moving one up would hand out a reference to a member
    // not yet built.
    FakeRegistry registry;
    RegistryAutostart autostart{registry};
    LaunchAtSignIn launch{autostart, "C:\\Tarvolin\\tarvolin.exe"};
    StartupChannel channel{messenger, launch};
};

struct SetCase
{
    const char *name;
    ChannelValue arguments;
    // Expected both as the answer to "set" and from the "get" after it.
    ChannelValue expected;
};

// A missing or mistyped key counts as false. When the result is off, minimized reads back as true
// whatever was sent: "on" 1 and "minimized" "yes" both become false, yet the answer is off and
// minimized.
const SetCase kSets[] = {
    {"on_minimized", ChannelValue::Map{{"on", true}, {"minimized", true}},
     ChannelValue::Map{{"on", true}, {"minimized", true}}},
    {"on_shown", ChannelValue::Map{{"minimized", false}, {"on", true}},
     ChannelValue::Map{{"on", true}, {"minimized", false}}},
    {"no_map_is_off", ChannelValue(true), ChannelValue::Map{{"on", false}, {"minimized", true}}},
    {"mistyped_keys_are_false", ChannelValue::Map{{"on", 1}, {"minimized", "yes"}},
     ChannelValue::Map{{"on", false}, {"minimized", true}}},
    {"only_on", ChannelValue::Map{{"on", true}}, ChannelValue::Map{{"on", true}, {"minimized", false}}},
};

class StartupSets : public StartupChannelTest, public testing::WithParamInterface<SetCase> {};

// The second call proves that the state was stored and not just echoed, and that "get" pays no
// heed to its arguments.
TEST_P(StartupSets, AnswerTheStateReadBack)
{
    EXPECT_EQ(call("tarvolin/startup", "set", GetParam().arguments), GetParam().expected);
    EXPECT_EQ(call("tarvolin/startup", "get", ChannelValue("ignored")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Host, StartupSets, testing::ValuesIn(kSets), CaseName());

// Names must match in full and in case. "running" is a method of the games channel and means
// nothing here.
TEST_F(StartupChannelTest, OtherMethodsAreNotImplemented)
{
    for (const char *method : {"Get", "gets", "", "running"})
        EXPECT_THROW(call("tarvolin/startup", method), NotImplemented) << method;
}

TEST_F(StartupChannelTest, TheAppsClientReadsAndChangesIt)
{
    const Startup startup(messenger);
    EXPECT_EQ(runTask(startup.read()), (tarvolin::LaunchState{.minimized = true, .on = false}));
    // The first argument is minimized and the second is on; swapped, this would read back as off
    // and minimized.
    EXPECT_EQ(runTask(startup.set(false, true)), (tarvolin::LaunchState{.minimized = false, .on = true}));
    EXPECT_EQ(runTask(startup.read()), (tarvolin::LaunchState{.minimized = false, .on = true}));
}

// A fixed set of processes and files, enough for the answer's form.
class StillProcesses : public ProcessSource
{
public:
    // Out of name order and in mixed case, so that sorting and lower-casing show in the answer.
    std::optional<std::vector<ProcessEntry>> snapshot() override
    {
        return std::vector<ProcessEntry>{{7, "Zed.exe"}, {8, "peak.exe"}, {9, "Moss.exe"}};
    }
    std::uint32_t foregroundPid() override { return 9; }
    // Only process 7 has a start time; the 0 of the others reaches the answer as "started" 0.
    std::int64_t startMs(std::uint32_t pid) override { return pid == 7 ? 1'700'000'000'000 : 0; }
    // Process 7 has no path, so its entry can carry no store details.
    std::optional<std::string> imagePath(std::uint32_t pid) override
    {
        if (pid == 8)
            return "D:\\L\\steamapps\\common\\Peak\\peak.exe";
        return pid == 9 ? std::optional<std::string>("C:\\Games\\Moss\\moss.exe") : std::nullopt;
    }
};

class StillFiles : public GameFiles
{
public:
    char separator() const override { return '\\'; }
    // Compares whole patterns, so a search in the wrong folder finds nothing. The Steam manifest
    // lies in steamapps, two levels above the game's own folder; the GOG file lies beside the
    // program.
    std::vector<FoundFile> find(const std::string &pattern) override
    {
        if (pattern == "D:\\L\\steamapps\\appmanifest_*.acf")
            return {{"appmanifest_620.acf"}};
        if (pattern == "C:\\Games\\Moss\\goggame-*.info")
            return {{"goggame-1.info"}};
        return {};
    }
    // Picks the text by extension. The GOG id 1207 can come only from this content, as the file
    // name holds a 1, while 620 stands only in the manifest's name.
    std::optional<std::string> read(const std::string &path, std::size_t) override
    {
        if (path.ends_with(".acf"))
            return std::string("\"installdir\"  \"Peak\"");
        return std::string("{\"gameId\": \"1207\"}");
    }
    bool isLocalFixedDrive(const std::string &) override { return true; }
};

class GamesChannelTest : public ChannelTest
{
protected:
    // The scanner is built from the two sources and the channel from the scanner, so they stay in
    // this order.
    StillProcesses processes;
    StillFiles files;
    GameScanner scanner{processes, files};
    GamesChannel channel{messenger, scanner};
};

// moss.exe and zed.exe are listed because they were asked for, in any case; peak.exe was not asked
// for and is listed as a Steam game. The number and the null among the names are passed over
// without failing the call.
TEST_F(GamesChannelTest, AnswersOneMapPerNameInNameOrder)
{
    const ChannelValue expected = ChannelValue::List{
        ChannelValue::Map{{"exe", "moss.exe"}, {"started", 0}, {"focused", true}, {"provider", "gog"},
                          {"external_id", "1207"}},
        ChannelValue::Map{{"exe", "peak.exe"}, {"started", 0}, {"focused", false}, {"steam_app", "620"}},
        ChannelValue::Map{{"exe", "zed.exe"}, {"started", qint64(1'700'000'000'000)}, {"focused", false}},
    };
    EXPECT_EQ(call("tarvolin/games", "running", ChannelValue::List{"ZED.exe", "moss.exe", 5, {}}), expected);
}

// A null or a map is refused, but an empty list is a valid question and still finds the Steam
// game.
TEST_F(GamesChannelTest, AnythingButAListIsNotImplemented)
{
    EXPECT_THROW(call("tarvolin/games", "running"), NotImplemented);
    EXPECT_THROW(call("tarvolin/games", "running", ChannelValue::Map{}), NotImplemented);
    EXPECT_THROW(call("tarvolin/games", "scan", ChannelValue::List{}), NotImplemented);
    EXPECT_EQ(call("tarvolin/games", "running", ChannelValue::List{}),
              ChannelValue(ChannelValue::List{ChannelValue::Map{{"exe", "peak.exe"}, {"started", 0},
                                                                {"focused", false}, {"steam_app", "620"}}}));
}

// Answers on its workers' threads, which the test records.
class ThreadedSystem : public MicSystem
{
public:
    bool openSoundPanel() override { return true; }
    std::string defaultInputName() override { return "Microphone (USB)"; }
    Registry &registry() override { return m_registry; }
    TickClock &clock() override { return m_clock; }
    // Runs on the worker, so the thread it sees is the one that does the work. A test sets the
    // result beforehand to make the worker fail at its start.
    ResultCode enterWorkerThread() override
    {
        workerOnOtherThread = std::this_thread::get_id() != m_uiThread;
        return enterResult;
    }
    void leaveWorkerThread() override {}
    std::unique_ptr<AudioEndpoints> endpoints() override { return std::make_unique<NoEndpoints>(); }

    ResultCode enterResult = kOk;
    // Atomic because the worker writes it and the test's thread reads it.
    std::atomic<bool> workerOnOtherThread = false;

private:
    // With a count of 0 there is no index to ask for, so the other answers are mere fillers. This
    // gives the report its "Active inputs=0".
    class NoEndpoints : public AudioEndpoints
    {
        ResultCode count(std::uint32_t &count) override
        {
            count = 0;
            return kOk;
        }
        ResultCode item(std::uint32_t, EndpointInfo &) override { return kOk; }
        ResultCode activate(std::uint32_t, std::unique_ptr<AudioClient> &) override { return kOk; }
        std::string defaultId(EndpointRole) override { return {}; }
    };
    // Time stands still and sleeping returns at once, so a loop that waits for nowMs to advance
    // would not end.
    class StillClock : public TickClock
    {
        std::uint64_t nowMs() override { return 0; }
        void sleepMs(std::uint32_t) override {}
    };

    FakeRegistry m_registry;
    StillClock m_clock;
    // Taken when the fixture is built, which happens on the test's own thread.
    std::thread::id m_uiThread = std::this_thread::get_id();
};

class MicChannelTest : public ChannelTest
{
protected:
    // Shared, so the test can still set the result and read the flag after handing the system to
    // the channel.
    std::shared_ptr<ThreadedSystem> system = std::make_shared<ThreadedSystem>();
    MicChannel channel{messenger, system};
};

TEST_F(MicChannelTest, AnswersTheShortCallsInline)
{
    EXPECT_EQ(call("tarvolin/mic", "soundPanel"), ChannelValue(true));
    // The parts are machine, user and desktop, as the report below labels them; the empty registry
    // leaves them unknown.
    EXPECT_EQ(call("tarvolin/mic", "consent"), ChannelValue("unknown/unknown/unknown"));
    EXPECT_EQ(call("tarvolin/mic", "defaultInput", ChannelValue::Map{}), ChannelValue("Microphone (USB)"));
}

// An empty text is a valid target. With no inputs to look at, "captureProbe" gives the same report
// even for another text.
TEST_F(MicChannelTest, BuildsTheReportOnAWorkerThread)
{
    const ChannelValue report = call("tarvolin/mic", "report", "");
    EXPECT_EQ(report, ChannelValue("Windows build unknown\nConsent machine/user/desktop=unknown/unknown/unknown\n"
                                   "Active inputs=0\nTarget not found"));
    EXPECT_TRUE(system->workerOnOtherThread);
    EXPECT_EQ(call("tarvolin/mic", "captureProbe", "x"), report);
}

// The code travels as a signed 32-bit decimal: 0x80010106 is 2147549446, and less 4294967296 that
// is -2147417850.
TEST_F(MicChannelTest, AWorkerWithoutAudioAnswersTheComError)
{
    system->enterResult = ResultCode(0x80010106);
    try {
        call("tarvolin/mic", "report", "");
        // Reached only if the call returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "answered";
    } catch (const MethodError &error) {
        EXPECT_EQ(error.code(), "COM");
        EXPECT_EQ(error.message(), "-2147417850");
        EXPECT_TRUE(error.details().isNull());
    }
}

// The last call has a proper text, so its refusal is due to the capital letter alone.
TEST_F(MicChannelTest, AReportWithoutATextIsNotImplemented)
{
    EXPECT_THROW(call("tarvolin/mic", "report"), NotImplemented);
    EXPECT_THROW(call("tarvolin/mic", "report", 5), NotImplemented);
    EXPECT_THROW(call("tarvolin/mic", "captureProbe", ChannelValue::List{}), NotImplemented);
    EXPECT_THROW(call("tarvolin/mic", "Report", ""), NotImplemented);
}

// Uses the base fixture, as the microphone fixture would already have a working channel on the
// same messenger. The empty text keeps "report" from being refused for its argument.
TEST_F(ChannelTest, WithoutASystemTheMicrophoneChannelImplementsNothing)
{
    const MicChannel channel(messenger, nullptr);
    for (const char *method : {"soundPanel", "consent", "defaultInput", "report"})
        EXPECT_THROW(call("tarvolin/mic", method, ""), NotImplemented) << method;
}

} // namespace
} // namespace tarvolin::host
