/*
 * Runs a message loop on its own thread and installs or removes the system-wide key hook there on
 * request. watch stores the key list under m_lock, posts a message carrying a promise and blocks
 * until serve answers it. Windows calls hookProc on that same thread, which filters by the list
 * and passes matches to m_deliver.
 */
#include "host/windows/keyboard_hook.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace tarvolin::host {

namespace {

constexpr UINT kInstall = WM_APP + 1;
constexpr UINT kRemove = WM_APP + 2;

std::atomic<KeyboardHook *> instance{nullptr};

bool isPressed(int vk)
{
    // The high bit means the key is down now; the low bit is masked off.
    return GetAsyncKeyState(vk) & 0x8000;
}

bool ownWindowInFront()
{
    DWORD process = 0;
    if (const HWND front = GetForegroundWindow())
        GetWindowThreadProcessId(front, &process);
    return process == GetCurrentProcessId();
}

} // namespace

KeyboardHook::KeyboardHook(Deliver deliver) : m_deliver(std::move(deliver))
{
    instance = this;
    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    m_thread = std::thread([this, &started] {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);   // makes the thread's queue
        started.set_value(GetCurrentThreadId());
        run();
    });
    // Blocks until the new thread has its message queue, since a message posted to a thread
    // without one fails.
    m_threadId = id.get();
}

KeyboardHook::~KeyboardHook()
{
    // WM_QUIT ends the loop in run, which unhooks before the join returns; the pointer is cleared
    // after that, when no hook call can still need it.
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
    instance = nullptr;
}

bool KeyboardHook::watch(const std::vector<int> &vks)
{
    {
        // Released before the wait below: hookProc takes the same lock on the thread that must
        // serve the request, so holding it could block both. With the hook already installed, the
        // new list applies from the next key event.
        const std::lock_guard lock(m_lock);
        m_watched = vks;
    }
    // Lives on this stack while the hook's thread fills it, so the wait must not be cut short. A
    // call from inside the deliver callback would wait for its own thread forever.
    std::promise<bool> done;
    std::future<bool> installed = done.get_future();
    if (!PostThreadMessageW(m_threadId, vks.empty() ? kRemove : kInstall, 0,
                            reinterpret_cast<LPARAM>(&done)))
        return false;
    const bool result = installed.get();
    const std::lock_guard lock(m_lock);
    m_installed = result && !vks.empty();
    return result;
}

bool KeyboardHook::isInstalled() const
{
    const std::lock_guard lock(m_lock);
    return m_installed;
}

void KeyboardHook::run()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && (message.message == kInstall || message.message == kRemove))
            serve(message.message, reinterpret_cast<std::promise<bool> *>(message.lParam));
        else
            DispatchMessageW(&message);
    }
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}

void KeyboardHook::serve(UINT message, std::promise<bool> *done)
{
    // A repeated install keeps the present hook and still reports true.
    if (message == kInstall && !m_hook)
        m_hook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHook::hookProc, GetModuleHandleW(nullptr), 0);
    if (message == kRemove && m_hook) {
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
    }
    done->set_value(message == kRemove || m_hook != nullptr);
}

bool KeyboardHook::watches(int vk)
{
    const std::lock_guard lock(m_lock);
    return std::find(m_watched.begin(), m_watched.end(), vk) != m_watched.end();
}

LRESULT CALLBACK KeyboardHook::hookProc(int code, WPARAM message, LPARAM event)
{
    KeyboardHook *self = instance;
    // Windows sends the SYS variants for keys pressed while Alt is held.
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (code == HC_ACTION && self && (down || up)) {
        const int vk = int(reinterpret_cast<const KBDLLHOOKSTRUCT *>(event)->vkCode);
        if (self->watches(vk)) {
            // Windows calls the hook before it updates the asynchronous key state, so the modifier
            // flags show the state before this event.
            self->m_deliver({.vk = vk,
                             .down = down,
                             .ownWindowInFront = ownWindowInFront(),
                             .ctrl = isPressed(VK_CONTROL),
                             .shift = isPressed(VK_SHIFT),
                             .alt = isPressed(VK_MENU),
                             .win = isPressed(VK_LWIN) || isPressed(VK_RWIN)});
        }
    }
    return CallNextHookEx(nullptr, code, message, event);
}

} // namespace tarvolin::host
