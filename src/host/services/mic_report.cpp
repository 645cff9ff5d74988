/*
 * Builds the report as a list of lines, starting with the system build and the consent values,
 * then one line for each active input. Every input is activated and its mix format read, but only
 * the resolved target is initialised, and only when no consent value holds a denial. Failures do
 * not end in an exception or an empty report: the failing call's result code is written into the
 * line and that branch stops. The steps on one client run in a fixed order, from mix format
 * through initialisation to capture, because each relies on the one before.
 */
#include "host/services/mic_report.h"

#include "host/services/host_text.h"

#include <cstdio>
#include <vector>

namespace tarvolin::host {

namespace {

constexpr std::string_view kConsentKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\microphone";
constexpr std::string_view kDesktopConsentKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\CapabilityAccessManager\\ConsentStore\\microphone\\NonPackaged";
constexpr RegistryPlace kBuildNumber{RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                     "CurrentBuildNumber"};
constexpr std::size_t kTextBytes = 256;
constexpr std::uint64_t kCaptureTestMs = 2000;
constexpr std::uint32_t kEmptyBufferWaitMs = 5;

std::string registryText(Registry &registry, const RegistryPlace &place)
{
    return registry.readText(place, kTextBytes).value_or("unknown");
}

// Zero and positive codes are successes, so a code such as 1 is reported but does not stop a
// probe.
bool failed(ResultCode code)
{
    return code < 0;
}

// Needs a client whose initialize() succeeded. Packets are counted for about two seconds without
// looking at their samples; flaggedSilent equal to frames means that every packet came marked as
// silent.
void captureTest(AudioClient &client, TickClock &clock, std::string &line)
{
    const ResultCode service = client.captureService();
    line += " GetService=0x" + resultHex(service);
    if (failed(service))
        return;
    const ResultCode started = client.start();
    line += " Start=0x" + resultHex(started);
    if (failed(started))
        return;
    const std::uint64_t deadline = clock.nowMs() + kCaptureTestMs;
    std::uint64_t frames = 0;
    std::uint64_t silent = 0;
    while (clock.nowMs() < deadline) {
        CapturePacket packet;
        const ResultCode got = client.nextPacket(packet);
        // An empty buffer is not the end of the test and leaves no packet to release, so it is
        // taken out before the counting; the short sleep keeps the loop from spinning.
        if (got == kBufferEmpty) {
            clock.sleepMs(kEmptyBufferWaitMs);
            continue;
        }
        if (failed(got)) {
            line += " GetBuffer=0x" + resultHex(got);
            break;
        }
        frames += packet.frames;
        if (packet.flags & kSilentPacket)
            silent += packet.frames;
        // A packet is given back before the next one is asked for, with the same frame count it
        // came with.
        const ResultCode released = client.releasePacket(packet.frames);
        if (failed(released)) {
            line += " ReleaseBuffer=0x" + resultHex(released);
            break;
        }
    }
    // Both breaks lead here too, so a client that was started is also stopped after a packet
    // failed.
    line += " Stop=0x" + resultHex(client.stop());
    line += " frames=" + std::to_string(frames) + " flaggedSilent=" + std::to_string(silent);
}

// Appends to the line the caller began with its markers. `probe` gates everything that goes beyond
// reading the format, and `withCapture` has no effect without it.
void probeEndpoint(AudioEndpoints &endpoints, std::uint32_t index, const EndpointInfo &info, bool probe,
                   bool withCapture, TickClock &clock, std::string &line)
{
    line += info.friendlyName;
    std::unique_ptr<AudioClient> client;
    const ResultCode activated = endpoints.activate(index, client);
    if (failed(activated) || !client) {
        line += " Activate=0x" + resultHex(activated);
        return;
    }
    MixFormat format;
    // Comes before the probe because the client keeps this format and uses it for the support
    // check and for initialize().
    const ResultCode mixed = client->mixFormat(format);
    if (failed(mixed)) {
        line += " GetMixFormat=0x" + resultHex(mixed);
        return;
    }
    line += " " + std::to_string(format.channels) + "ch " + std::to_string(format.sampleRate) + "Hz " +
            std::to_string(format.bitsPerSample) + "bit format=" + std::to_string(format.formatCode);
    if (!probe)
        return;
    line += " IsFormatSupported=0x" + resultHex(client->isFormatSupported());
    const ResultCode initialized = client->initialize();
    line += " WASAPI probe Initialize=0x" + resultHex(initialized);
    if (withCapture && !failed(initialized))
        captureTest(*client, clock, line);
}

// The empty target is the device capture opens when no microphone is chosen: the console
// default, which the system microphone is found by; the named defaults prefer communications.
std::string resolvedTarget(const std::string &target, const std::string &consoleId, const std::string &commsId)
{
    if (target.empty())
        return consoleId.empty() ? commsId : consoleId;
    // Each choice falls back to the other default when its own is missing; with both missing the
    // result is empty and matches no endpoint.
    if (target == "default" || target == "communications")
        return commsId.empty() ? consoleId : commsId;
    return target;
}

} // namespace

// The cast keeps a negative code at its 32 bits: -1 becomes "ffffffff". Eight digits and the null
// fit the buffer.
std::string resultHex(ResultCode code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
    return text;
}

std::string readConsent(Registry &registry)
{
    return registryText(registry, {RegistryRoot::LocalMachine, kConsentKey, "Value"}) + "/" +
           registryText(registry, {RegistryRoot::CurrentUser, kConsentKey, "Value"}) + "/" +
           registryText(registry, {RegistryRoot::CurrentUser, kDesktopConsentKey, "Value"});
}

std::string buildMicReport(AudioEndpoints &endpoints, Registry &registry, TickClock &clock,
                           const std::string &target, bool withCapture)
{
    const std::string consent = readConsent(registry);
    std::vector<std::string> lines{"Windows build " + registryText(registry, kBuildNumber),
                                   "Consent machine/user/desktop=" + consent};
    // Holds the list by reference, so lines added after this point are included when it is called.
    const auto joined = [&lines] {
        std::string text;
        for (const std::string &line : lines)
            text += (text.empty() ? "" : "\n") + line;
        return text;
    };
    std::uint32_t count = 0;
    // Has to be the first call on the endpoints: the Core Audio implementation creates here what
    // defaultId(), item() and activate() use.
    if (const ResultCode listed = endpoints.count(count); failed(listed)) {
        lines.push_back("Enumeration=0x" + resultHex(listed));
        return joined();
    }
    const std::string consoleId = endpoints.defaultId(EndpointRole::Console);
    const std::string commsId = endpoints.defaultId(EndpointRole::Communications);
    const std::string resolved = resolvedTarget(target, consoleId, commsId);
    // One denial among the three is enough: "Allow/Deny/Allow" stops the probe, while "unknown"
    // does not.
    const bool mayProbe = !contains(consent, "Deny");
    lines.push_back("Active inputs=" + std::to_string(count));
    bool targetFound = false;
    for (std::uint32_t index = 0; index < count; ++index) {
        EndpointInfo info;
        if (const ResultCode fetched = endpoints.item(index, info); failed(fetched)) {
            lines.push_back("Item=0x" + resultHex(fetched));
            // An endpoint that could not be fetched must not reach activate(), which needs the
            // device item() stored.
            continue;
        }
        // Without this check an endpoint with no id would equal a missing default id and be marked
        // as default and target.
        const bool hasId = !info.id.empty();
        std::string line;
        if (hasId && info.id == consoleId)
            line += "[default] ";
        if (hasId && info.id == commsId)
            line += "[communications] ";
        const bool isTarget = hasId && info.id == resolved;
        if (isTarget) {
            line += "[target] ";
            targetFound = true;
        }
        probeEndpoint(endpoints, index, info, isTarget && mayProbe, withCapture, clock, line);
        lines.push_back(std::move(line));
    }
    if (!targetFound)
        lines.push_back("Target not found");
    return joined();
}

} // namespace tarvolin::host
