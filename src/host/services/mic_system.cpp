#include "host/services/mic_system.h"

#include "host/services/mic_report.h"

namespace tarvolin::host {

MicReportOutcome runMicReport(MicSystem &system, const std::string &target, bool withCapture)
{
    if (const ResultCode entered = system.enterWorkerThread(); entered < 0)
        return {entered, {}};
    std::string report;
    {
        // Every audio object of the report goes before the thread leaves its apartment.
        const std::unique_ptr<AudioEndpoints> endpoints = system.endpoints();
        report = buildMicReport(*endpoints, system.registry(), system.clock(), target, withCapture);
    }
    system.leaveWorkerThread();
    return {kOk, std::move(report)};
}

} // namespace tarvolin::host
