// The system's capture endpoints as the microphone report reads them. Every step answers the
// system's own result code (negative for a failure), which the report prints.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tarvolin::host {

using ResultCode = std::int32_t;

inline constexpr ResultCode kOk = 0;
// The capture buffer holds no packet yet.
inline constexpr ResultCode kBufferEmpty = 0x08890001;
// Set in a packet's flags when the system marks it silent.
inline constexpr std::uint32_t kSilentPacket = 2;

struct MixFormat
{
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t formatCode = 0;   // the tag, or the sub-format's first field for extensible formats
};

struct CapturePacket
{
    std::uint32_t frames = 0;
    std::uint32_t flags = 0;
};

// One activated audio client of an endpoint; released with the object.
class AudioClient
{
public:
    virtual ~AudioClient() = default;

    virtual ResultCode mixFormat(MixFormat &format) = 0;
    // Shared mode, the mix format.
    virtual ResultCode isFormatSupported() = 0;
    // Shared mode, no flags, 100 ms of buffer, the mix format.
    virtual ResultCode initialize() = 0;
    virtual ResultCode captureService() = 0;
    virtual ResultCode start() = 0;
    virtual ResultCode nextPacket(CapturePacket &packet) = 0;
    virtual ResultCode releasePacket(std::uint32_t frames) = 0;
    virtual ResultCode stop() = 0;
};

enum class EndpointRole { Console, Communications };

struct EndpointInfo
{
    std::string id;             // empty when it cannot be read
    std::string friendlyName;   // empty when there is none as text
};

// The active capture endpoints, listed once by count().
class AudioEndpoints
{
public:
    virtual ~AudioEndpoints() = default;

    // Creates the enumerator and lists and counts the active capture endpoints.
    virtual ResultCode count(std::uint32_t &count) = 0;
    virtual ResultCode item(std::uint32_t index, EndpointInfo &info) = 0;
    virtual ResultCode activate(std::uint32_t index, std::unique_ptr<AudioClient> &client) = 0;
    // The default capture endpoint's id for the role; empty when the system names none.
    virtual std::string defaultId(EndpointRole role) = 0;
};

// Milliseconds of the system's tick count, and a short wait.
class TickClock
{
public:
    virtual ~TickClock() = default;
    virtual std::uint64_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
};

} // namespace tarvolin::host
