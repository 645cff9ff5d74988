// What the microphone channel asks of the system besides the report's endpoints: the Sound
// control panel, the default input's name, the registry, and the apartment a report worker runs
// its audio calls in.
#pragma once

#include "host/services/audio_endpoints.h"
#include "host/services/registry.h"

#include <memory>
#include <string>

namespace tarvolin::host {

class MicSystem
{
public:
    virtual ~MicSystem() = default;

    // Whether the panel was started, on its communications tab.
    virtual bool openSoundPanel() = 0;
    // The default capture endpoint's friendly name for the console role; empty on any failure.
    virtual std::string defaultInputName() = 0;
    virtual Registry &registry() = 0;
    virtual TickClock &clock() = 0;

    // On a report worker's thread, around its report: a failure code when the thread cannot
    // make audio calls.
    virtual ResultCode enterWorkerThread() = 0;
    virtual void leaveWorkerThread() = 0;
    // The endpoints as seen from the calling worker thread.
    virtual std::unique_ptr<AudioEndpoints> endpoints() = 0;
};

struct MicReportOutcome
{
    ResultCode failure = kOk;   // a failure code: the report could not be built
    std::string report;

    bool operator==(const MicReportOutcome &) const = default;
};

// The body of one report worker.
MicReportOutcome runMicReport(MicSystem &system, const std::string &target, bool withCapture);

} // namespace tarvolin::host
