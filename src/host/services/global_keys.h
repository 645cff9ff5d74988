// The decisions of the global keys: which key-downs and key-ups of the watched bindings are told
// to the app, over the system's keyboard observation, which sees only the watched keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarvolin::host {

struct KeyBinding
{
    std::string id;
    int vk = 0;   // Windows virtual-key code
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
    bool hold = false;   // push-to-talk: down and up, whatever modifiers are held
};

// One key going down or up, with what held at that moment.
struct KeyEvent
{
    int vk = 0;
    bool down = false;
    bool ownWindowInFront = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
};

// The system's observation of keys in every program.
class KeyboardWatch
{
public:
    virtual ~KeyboardWatch() = default;

    // Observes these keys from now on (none: stops observing); events of other keys never leave
    // the adapter. False when the observation cannot start; the next call tries again.
    virtual bool watch(const std::vector<int> &vks) = 0;
};

class GlobalKeys
{
public:
    // `report` gets "down" or "up" and the binding's id. The watch outlives this object.
    using Report = std::function<void(const char *method, const std::string &id)>;
    GlobalKeys(KeyboardWatch &keyboard, Report report);

    // Replaces the bindings; a held hold binding is told "up" first.
    void apply(std::vector<KeyBinding> bindings);
    void onKey(const KeyEvent &event);

private:
    struct Watched
    {
        KeyBinding binding;
        bool down = false;   // a key-down was told and its key-up has not come yet
        // A hold key went down while our window was in front: the app took that down itself,
        // and its up is ours to tell should it come while another program is in front.
        bool heldInFront = false;
    };

    static bool modifiersMatch(const KeyBinding &binding, const KeyEvent &event);

    KeyboardWatch &m_keyboard;
    Report m_report;
    std::vector<Watched> m_bindings;
};

} // namespace tarvolin::host
