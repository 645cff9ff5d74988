// The global keys on Windows: a low-level keyboard hook on a thread of its own, so that nothing
// slow on the program's threads delays it (Windows silently removes a hook that answers late).
// Only the watched keys leave that thread, handed to `deliver` there; the owner posts them on.
#pragma once

#include "host/services/global_keys.h"

#include <windows.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvolin::host {

class KeyboardHook : public KeyboardWatch
{
public:
    // Called on the hook's thread: it must only hand the event to the owner's thread.
    using Deliver = std::function<void(const KeyEvent &event)>;

    // One per process: the hook procedure finds it through a process-wide pointer.
    explicit KeyboardHook(Deliver deliver);
    ~KeyboardHook() override;
    KeyboardHook(const KeyboardHook &) = delete;
    KeyboardHook &operator=(const KeyboardHook &) = delete;

    // Installs the hook for a first key and removes it for none.
    bool watch(const std::vector<int> &vks) override;

    // Whether the hook is installed now.
    bool isInstalled() const;

private:
    void run();
    // On the hook's thread: the event of a watched key, or none.
    bool watches(int vk);
    void serve(UINT message, std::promise<bool> *done);
    static LRESULT CALLBACK hookProc(int code, WPARAM message, LPARAM event);

    Deliver m_deliver;
    mutable std::mutex m_lock;
    std::vector<int> m_watched;
    HHOOK m_hook = nullptr;   // touched on the hook's thread only
    bool m_installed = false;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

} // namespace tarvolin::host
