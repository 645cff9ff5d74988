// The microphone channel's system on Windows: Core Audio's capture endpoints, the Sound control
// panel, the registry, and a multithreaded COM apartment for each report worker.
#pragma once

#include "host/services/mic_system.h"
#include "host/windows/windows_registry.h"

#include <windows.h>

namespace tarvolin::host {

class CoreAudioSystem : public MicSystem
{
public:
    // `owner` is the window the control panel belongs to; none is allowed.
    explicit CoreAudioSystem(HWND owner);

    bool openSoundPanel() override;
    // Called on the thread whose apartment is already set up (the UI thread).
    std::string defaultInputName() override;
    Registry &registry() override { return m_registry; }
    TickClock &clock() override { return m_clock; }
    ResultCode enterWorkerThread() override;
    void leaveWorkerThread() override;
    std::unique_ptr<AudioEndpoints> endpoints() override;

private:
    class SystemClock : public TickClock
    {
    public:
        std::uint64_t nowMs() override;
        void sleepMs(std::uint32_t ms) override;
    };

    HWND m_owner;
    WindowsRegistry m_registry;
    SystemClock m_clock;
};

} // namespace tarvolin::host
