/*
 * Checks the text of the microphone report line by line. The fakes script the audio system:
 * FakeEndpoints lists the devices, each FakeEndpoint holds the results its FakeClient returns, and
 * FakeClock moves time without waiting. The report starts with the Windows build and the consent
 * values, then lists the inputs and probes the target alone. A step that fails ends the target's
 * line with its code. The last test covers the worker that enters the audio thread before any
 * report is built.
 */
#include "host/services/mic_report.h"
#include "host/services/mic_system.h"

#include "host/fake_registry.h"
#include "support/named_cases.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace tarvolin::host {
namespace {

// The top bit is set in all three codes, which makes them negative as a ResultCode;
// FakeEndpoints::activate relies on that sign to tell failure from success.
constexpr ResultCode kNotFound = ResultCode(0x80070490);
constexpr ResultCode kUnsupported = ResultCode(0x88890008);
constexpr ResultCode kInUse = ResultCode(0x8889000A);

// One scripted device: each code is what the matching step returns, and all of them succeed by
// default, so a case names just the step it breaks. The tables use designated initializers, which
// must follow the order of these fields.
struct FakeEndpoint
{
    std::string id;
    std::string name;
    ResultCode fetch = kOk;
    ResultCode activate = kOk;
    ResultCode mix = kOk;
    // Appears in the report as "2ch 48000Hz 32bit format=3".
    MixFormat format{2, 48000, 32, 3};
    ResultCode supported = kOk;
    ResultCode initialize = kOk;
    ResultCode service = kOk;
    ResultCode start = kOk;
    std::vector<CapturePacket> packets;   // one per 10 ms; the buffer is empty in between
};

// Time moves 1 ms per look at the clock and by each wait.
class FakeClock : public TickClock
{
public:
    // Returning the time also moves it on, so a loop that polls until a deadline ends even if it
    // never sleeps.
    std::uint64_t nowMs() override { return m_now++; }
    void sleepMs(std::uint32_t ms) override { m_now += ms; }

private:
    std::uint64_t m_now = 1000;
};

class FakeClient : public AudioClient
{
public:
    // Keeps a reference to the endpoint but its own copy of the packets. The endpoint list must
    // therefore not change while a client lives, and a second client of the same endpoint starts
    // with all packets again.
    explicit FakeClient(const FakeEndpoint &endpoint) : m_endpoint(endpoint)
    {
        m_packets.assign(endpoint.packets.begin(), endpoint.packets.end());
    }

    ResultCode mixFormat(MixFormat &format) override
    {
        format = m_endpoint.format;
        return m_endpoint.mix;
    }
    ResultCode isFormatSupported() override { return m_endpoint.supported; }
    ResultCode initialize() override { return m_endpoint.initialize; }
    ResultCode captureService() override { return m_endpoint.service; }
    ResultCode start() override { return m_endpoint.start; }
    ResultCode nextPacket(CapturePacket &packet) override
    {
        // Two polls out of three report an empty buffer: polls 3, 6 and 9 deliver the three
        // packets of the capture case. The capture loop has to keep polling after an empty answer
        // instead of stopping there.
        if (m_packets.empty() || ++m_polls % 3 != 0)
            return kBufferEmpty;
        packet = m_packets.front();
        m_packets.pop_front();
        return kOk;
    }
    ResultCode releasePacket(std::uint32_t) override { return kOk; }
    ResultCode stop() override { return kOk; }

private:
    const FakeEndpoint &m_endpoint;
    std::deque<CapturePacket> m_packets;
    int m_polls = 0;
};

class FakeEndpoints : public AudioEndpoints
{
public:

    ResultCode count(std::uint32_t &count) override
    {
        // The count is set even when the listing fails, so the caller has to look at the returned
        // code first.
        count = std::uint32_t(list.size());
        return listing;
    }
    ResultCode item(std::uint32_t index, EndpointInfo &info) override
    {
        info = {list[index].id, list[index].name};
        return list[index].fetch;
    }
    ResultCode activate(std::uint32_t index, std::unique_ptr<AudioClient> &client) override
    {
        // On failure the client pointer is left as it was and only the code is returned.
        if (list[index].activate < 0)
            return list[index].activate;
        client = std::make_unique<FakeClient>(list[index]);
        return kOk;
    }
    std::string defaultId(EndpointRole role) override
    {
        // The two defaults are set apart from each other and may be empty, which stands for no
        // default device of that role.
        return role == EndpointRole::Console ? consoleId : commsId;
    }

    std::vector<FakeEndpoint> list;
    ResultCode listing = kOk;
    std::string consoleId;
    std::string commsId;
};

constexpr std::string_view kConsentKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\microphone";

class MicReportTest : public testing::Test
{
protected:
    // Sets up a machine where everything is allowed, matching the head text below. Tests that
    // change the consent have to spell out the first two lines themselves.
    MicReportTest()
    {
        registry.put({RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                      "CurrentBuildNumber"},
                     std::string("22631"));
        setConsent("Allow", "Allow", "Allow");
    }

    // The arguments follow the order machine/user/desktop of the report. The first two share a key
    // path under different roots, and the third lies in a subkey of the user's one.
    void setConsent(std::string machine, std::string user, std::string desktop)
    {
        registry.put({RegistryRoot::LocalMachine, kConsentKey, "Value"}, std::move(machine));
        registry.put({RegistryRoot::CurrentUser, kConsentKey, "Value"}, std::move(user));
        registry.put({RegistryRoot::CurrentUser, std::string(kConsentKey) + "\\NonPackaged", "Value"},
                     std::move(desktop));
    }

    // Every call in a test shares one clock, so time carries on from the previous report.
    std::string report(const std::string &target, bool withCapture = false)
    {
        return buildMicReport(endpoints, registry, clock, target, withCapture);
    }

    FakeRegistry registry;
    FakeClock clock;
    FakeEndpoints endpoints;
    const std::string head = "Windows build 22631\nConsent machine/user/desktop=Allow/Allow/Allow\n";
};

TEST(ResultCodes, AreWrittenAsTheirBitsInLowerCaseHexadecimal)
{
    // The digits come without padding or prefix; the "0x" seen in the reports is added by the
    // report.
    EXPECT_EQ(resultHex(0), "0");
    EXPECT_EQ(resultHex(1), "1");
    EXPECT_EQ(resultHex(kNotFound), "80070490");
    EXPECT_EQ(resultHex(kUnsupported), "88890008");
}

TEST_F(MicReportTest, ConsentValuesNotReadableAreUnknown)
{
    // Each of the three values fails in its own way: this one is missing, the user's is too long,
    // and the desktop's has the wrong type.
    registry.deleteValue({RegistryRoot::LocalMachine, kConsentKey, "Value"});
    // 128 characters and the terminator do not fit 256 bytes.
    registry.put({RegistryRoot::CurrentUser, kConsentKey, "Value"}, std::string(128, 'A'));
    registry.put({RegistryRoot::CurrentUser, std::string(kConsentKey) + "\\NonPackaged", "Value"}, std::uint32_t(1));
    EXPECT_EQ(readConsent(registry), "unknown/unknown/unknown");
    // 127 characters and the terminator take exactly 256 bytes in UTF-16, the longest value that
    // is still read.
    registry.put({RegistryRoot::CurrentUser, kConsentKey, "Value"}, std::string(127, 'A'));
    EXPECT_EQ(readConsent(registry), "unknown/" + std::string(127, 'A') + "/unknown");
}

// An empty target means the console default, or the communications default when there is none.
// "default" takes the communications device first, and "communications" falls back to the console
// one. Other text must equal an endpoint id exactly, so "Default" is not found.
struct TargetCase
{
    const char *name;
    std::string target;
    std::string consoleId;
    std::string commsId;
    std::string expectedLines;
};

// Two microphones: "usb" and "head"; only the target is probed.
const TargetCase kTargets[] = {
    {"empty_is_what_capture_opens", "", "usb", "head",
     "Active inputs=2\n[default] [target] USB 2ch 48000Hz 32bit format=3 IsFormatSupported=0x0 WASAPI probe "
     "Initialize=0x0\n[communications] Headset 2ch 48000Hz 32bit format=3"},
    {"empty_without_console_default", "", "", "head",
     "Active inputs=2\nUSB 2ch 48000Hz 32bit format=3\n[communications] [target] Headset 2ch 48000Hz 32bit format=3 "
     "IsFormatSupported=0x0 WASAPI probe Initialize=0x0"},
    {"default_prefers_communications", "default", "usb", "head",
     "Active inputs=2\n[default] USB 2ch 48000Hz 32bit format=3\n[communications] [target] Headset 2ch 48000Hz "
     "32bit format=3 IsFormatSupported=0x0 WASAPI probe Initialize=0x0"},
    {"communications_as_default", "communications", "usb", "", 
     "Active inputs=2\n[default] [target] USB 2ch 48000Hz 32bit format=3 IsFormatSupported=0x0 WASAPI probe "
     "Initialize=0x0\nHeadset 2ch 48000Hz 32bit format=3"},
    {"all_three_markers", "head", "head", "head",
     "Active inputs=2\nUSB 2ch 48000Hz 32bit format=3\n[default] [communications] [target] Headset 2ch 48000Hz "
     "32bit format=3 IsFormatSupported=0x0 WASAPI probe Initialize=0x0"},
    {"unplugged_target", "gone", "usb", "head",
     "Active inputs=2\n[default] USB 2ch 48000Hz 32bit format=3\n[communications] Headset 2ch 48000Hz 32bit "
     "format=3\nTarget not found"},
    {"names_are_case_sensitive", "Default", "usb", "head",
     "Active inputs=2\n[default] USB 2ch 48000Hz 32bit format=3\n[communications] Headset 2ch 48000Hz 32bit "
     "format=3\nTarget not found"},
};

class MicTargets : public MicReportTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(MicTargets, ProbeTheResolvedEndpointAlone)
{
    // The order of this list is the order of the lines; markers are added in front of a name and
    // never move a line.
    endpoints.list = {{"usb", "USB"}, {"head", "Headset"}};
    endpoints.consoleId = GetParam().consoleId;
    endpoints.commsId = GetParam().commsId;
    EXPECT_EQ(report(GetParam().target), head + GetParam().expectedLines);
}

INSTANTIATE_TEST_SUITE_P(Mic, MicTargets, testing::ValuesIn(kTargets), CaseName());

// The expected line is written without the default marker, which the test adds, so it has to begin
// with "[target] ".
struct FailureCase
{
    const char *name;
    FakeEndpoint endpoint;
    bool withCapture;
    std::string expectedLine;
};

// A positive code such as 1 from the format check does not stop the probe, but a failed Initialize
// does, even when capture was asked for. In the capture case three packets of 480 frames give
// 1440, and the two with the silent bit give 960; the last carries another bit as well, so flags
// are tested by bit and not by equality.
const FailureCase kFailures[] = {
    {"not_activated", {.id = "usb", .name = "USB", .activate = kNotFound}, false, "[target] USB Activate=0x80070490"},
    {"no_mix_format", {.id = "usb", .name = "USB", .mix = kUnsupported}, false, "[target] USB GetMixFormat=0x88890008"},
    {"nameless", {.id = "usb", .name = ""}, false,
     "[target]  2ch 48000Hz 32bit format=3 IsFormatSupported=0x0 WASAPI probe Initialize=0x0"},
    {"probe_fails_twice", {.id = "usb", .name = "USB", .supported = 1, .initialize = kInUse}, true,
     "[target] USB 2ch 48000Hz 32bit format=3 IsFormatSupported=0x1 WASAPI probe Initialize=0x8889000a"},
    {"no_capture_service", {.id = "usb", .name = "USB", .service = kUnsupported}, true,
     "[target] USB 2ch 48000Hz 32bit format=3 IsFormatSupported=0x0 WASAPI probe Initialize=0x0 "
     "GetService=0x88890008"},
    {"start_fails", {.id = "usb", .name = "USB", .start = kInUse}, true,
     "[target] USB 2ch 48000Hz 32bit format=3 IsFormatSupported=0x0 WASAPI probe Initialize=0x0 GetService=0x0 "
     "Start=0x8889000a"},
    {"capture_counts_frames",
     {.id = "usb", .name = "USB", .packets = {{480, 0}, {480, kSilentPacket}, {480, kSilentPacket | 1}}}, true,
     "[target] USB 2ch 48000Hz 32bit format=3 IsFormatSupported=0x0 WASAPI probe Initialize=0x0 GetService=0x0 "
     "Start=0x0 Stop=0x0 frames=1440 flaggedSilent=960"},
};

class MicFailures : public MicReportTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(MicFailures, EndTheTargetsLineWithTheStepThatFailed)
{
    endpoints.list = {GetParam().endpoint};
    endpoints.consoleId = "usb";
    // Matches no listed endpoint, so the communications marker stays out of the expected line.
    endpoints.commsId = "other";
    std::string line = GetParam().expectedLine;
    // Nine characters are the length of "[target] " with its space, so the rest of the line stays
    // as the table has it.
    line.replace(0, 9, "[default] [target] ");
    EXPECT_EQ(report("", GetParam().withCapture), head + "Active inputs=1\n" + line);
}

INSTANTIATE_TEST_SUITE_P(Mic, MicFailures, testing::ValuesIn(kFailures), CaseName());

TEST_F(MicReportTest, NoEndpointsEndWithTargetNotFound)
{
    EXPECT_EQ(report(""), head + "Active inputs=0\nTarget not found");
}

TEST_F(MicReportTest, AFailedListingEndsTheReport)
{
    // The code replaces the line with the number of inputs, since the count means nothing after a
    // failed listing.
    endpoints.listing = kUnsupported;
    EXPECT_EQ(report(""), head + "Enumeration=0x88890008");
}

TEST_F(MicReportTest, AnEndpointNotFetchedIsOneLineAndTheNextFollows)
{
    // The first endpoint still counts among the active inputs, but its line holds only the code
    // because its name was not obtained.
    endpoints.list = {{.id = "a", .name = "A", .fetch = kNotFound}, {"b", "B"}};
    EXPECT_EQ(report("b"), head + "Active inputs=2\nItem=0x80070490\n[target] B 2ch 48000Hz 32bit format=3 "
                                  "IsFormatSupported=0x0 WASAPI probe Initialize=0x0");
}

TEST_F(MicReportTest, AnEndpointWithoutIdIsNeverTheTarget)
{
    // The target, both defaults and this id are all empty. Comparing them as plain text would make
    // them equal, so an empty id must be ruled out before matching; otherwise the line would carry
    // markers and a probe.
    endpoints.list = {{"", "Ghost"}};
    EXPECT_EQ(report(""), head + "Active inputs=1\nGhost 2ch 48000Hz 32bit format=3\nTarget not found");
}

TEST_F(MicReportTest, ADeniedConsentShowsTheTargetUnprobed)
{
    // One refusal out of three is enough: the mix format is still shown, but no later step runs,
    // although capture was asked for.
    setConsent("Allow", "Allow", "Deny");
    endpoints.list = {{"usb", "USB"}};
    EXPECT_EQ(report("usb", true), "Windows build 22631\nConsent machine/user/desktop=Allow/Allow/Deny\n"
                                   "Active inputs=1\n[target] USB 2ch 48000Hz 32bit format=3");
}

// A system whose worker threads cannot make audio calls.
class ApartmentlessSystem : public MicSystem
{
public:
    bool openSoundPanel() override { return false; }
    std::string defaultInputName() override { return {}; }
    Registry &registry() override { return m_registry; }
    TickClock &clock() override { return m_clock; }
    ResultCode enterWorkerThread() override { return ResultCode(0x80010106); }
    // Leaving is paired with a successful enter only, so a call after the failed one fails the
    // test.
    void leaveWorkerThread() override { ADD_FAILURE() << "left an apartment never entered"; }
    std::unique_ptr<AudioEndpoints> endpoints() override
    {
        ADD_FAILURE() << "asked for endpoints";
        // Returns a working object so that a wrong call ends as a reported failure and not as a
        // null access.
        return std::make_unique<FakeEndpoints>();
    }

private:
    FakeRegistry m_registry;
    FakeClock m_clock;
};

TEST(MicReportWorker, AnApartmentNotEnteredGivesItsCodeAndNoReport)
{
    ApartmentlessSystem system;
    // The outcome carries the code of the failed enter, and its text stays empty.
    EXPECT_EQ(runMicReport(system, "", false), (MicReportOutcome{ResultCode(0x80010106), ""}));
}

} // namespace
} // namespace tarvolin::host
