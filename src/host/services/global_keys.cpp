/*
 * Turns key events into "down" and "up" reports for the bindings that apply() installs. Two flags
 * per binding remember a press, so its repeats stay quiet and its release is matched to it.
 * apply() and onKey() share the list without a lock and report while walking it, so calls must not
 * overlap and the report must not call apply().
 */
#include "host/services/global_keys.h"

#include <algorithm>
#include <utility>

namespace tarvolin::host {

GlobalKeys::GlobalKeys(KeyboardWatch &keyboard, Report report)
    : m_keyboard(keyboard), m_report(std::move(report))
{
}

void GlobalKeys::apply(std::vector<KeyBinding> bindings)
{
    // The flags vanish with the old list, so the later key-up would go unreported.
    for (const Watched &old : m_bindings) {
        if (old.binding.hold && old.down)
            m_report("up", old.binding.id);
    }
    m_bindings.clear();
    std::vector<int> vks;
    for (KeyBinding &binding : bindings) {
        // Bindings may share a key, which is watched once.
        if (std::find(vks.begin(), vks.end(), binding.vk) == vks.end())
            vks.push_back(binding.vk);
        m_bindings.push_back({std::move(binding)});
    }
    m_keyboard.watch(vks);
}

bool GlobalKeys::modifiersMatch(const KeyBinding &binding, const KeyEvent &event)
{
    // Modifiers must match exactly: a Ctrl+K binding ignores Ctrl+Shift+K.
    return binding.hold
           || (event.ctrl == binding.ctrl && event.shift == binding.shift
               && event.alt == binding.alt && event.win == binding.win);
}

void GlobalKeys::onKey(const KeyEvent &event)
{
    for (Watched &watched : m_bindings) {
        const KeyBinding &binding = watched.binding;
        if (binding.vk != event.vk)
            continue;
        if (event.down) {
            if (watched.down || watched.heldInFront)
                continue;   // the system's repeat of a held key
            if (event.ownWindowInFront) {
                watched.heldInFront = binding.hold;
            } else if (modifiersMatch(binding, event)) {
                watched.down = true;
                m_report("down", binding.id);
            }
        } else if (watched.down) {
            // Modifiers are not compared here, as they may be released before the key.
            watched.down = false;
            if (binding.hold)
                m_report("up", binding.id);
        } else if (watched.heldInFront) {
            watched.heldInFront = false;
            // Released elsewhere, the window never saw this up: without it talking would not end.
            if (!event.ownWindowInFront)
                m_report("up", binding.id);
        }
    }
}

} // namespace tarvolin::host
