/*
 * Watches chosen keys through raw XInput events on a connection of its own. Setting a non-empty
 * watch list opens the connection if needed, and a socket notifier then has the Qt event loop
 * drain the queued events. Watched key codes are mapped back to virtual-key codes, completed with
 * modifiers and focus, and delivered on the same thread. An empty list closes the connection.
 */
#include "host/linux/xinput_keys.h"

#include "host/linux/proc_processes.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace tarvolin::host {

namespace {

// Linux input codes of the voice key table's keys by virtual-key code; X adds 8.
const std::map<int, std::uint32_t> &inputCodes()
{
    static const std::map<int, std::uint32_t> codes = [] {
        std::map<int, std::uint32_t> table;
        const std::uint32_t letters[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
        // The list runs from A to Z, while input codes follow the keyboard rows: Q is 81, so index
        // 16 gives 16, and its X code is 24.
        for (int i = 0; i < 26; ++i)
            table[65 + i] = letters[i];
        for (int i = 0; i < 9; ++i)
            table[49 + i] = std::uint32_t(2 + i);   // 1 … 9
        for (int i = 0; i < 10; ++i)
            table[112 + i] = std::uint32_t(59 + i);   // F1 … F10
        for (int i = 0; i < 12; ++i)
            table[124 + i] = std::uint32_t(183 + i);   // F13 … F24
        const std::uint32_t keypad[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};   // Num 0 … 9
        for (int i = 0; i < 10; ++i)
            table[96 + i] = keypad[i];
        // Keys that break the runs above: 0 comes after 9 in input codes, so it is 11, and F11 and
        // F12 do not follow F10.
        const std::pair<int, std::uint32_t> single[] = {
            {48, 11},   {9, 15},    {32, 57},   {189, 12},  {187, 13},  {219, 26},  {221, 27},
            {220, 43},  {186, 39},  {222, 40},  {192, 41},  {188, 51},  {190, 52},  {191, 53},
            {20, 58},   {145, 70},  {19, 119},  {45, 110},  {36, 102},  {33, 104},  {46, 111},
            {35, 107},  {34, 109},  {39, 106},  {37, 105},  {40, 108},  {38, 103},  {111, 98},
            {106, 55},  {109, 74},  {107, 78},  {110, 83},  {162, 29},  {160, 42},  {164, 56},
            {163, 97},  {161, 54},  {165, 100}, {122, 87},  {123, 88},
        };
        table.insert(std::begin(single), std::end(single));
        return table;
    }();
    return codes;
}

} // namespace

// 0 can stand for "no such key" because the smallest code the table yields is 2 + 8 = 10.
std::uint32_t xKeyCodeOf(int vk)
{
    const auto found = inputCodes().find(vk);
    return found == inputCodes().end() ? 0 : found->second + 8;
}

XinputKeys::XinputKeys(Deliver deliver) : m_deliver(std::move(deliver))
{
}

XinputKeys::~XinputKeys()
{
    disconnect();
}

// Replaces the earlier list. Keys without an X code are dropped silently, and a list left empty
// counts as success. An open connection is reused as it is, since the server sends raw events for
// all keys and the choice is made on reading.
bool XinputKeys::watch(const std::vector<int> &vks)
{
    m_watched.clear();
    for (const int vk : vks) {
        if (const std::uint32_t code = xKeyCodeOf(vk))
            m_watched[code] = vk;
    }
    if (m_watched.empty()) {
        disconnect();
        return true;
    }
    return m_x || connect();
}

bool XinputKeys::connect()
{
    if (!std::getenv("DISPLAY"))
        return false;
    // xcb_connect never returns null, so failure is tested on the connection, and even a failed
    // one has to be disconnected.
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t *extension =
        xcb_connection_has_error(x) ? nullptr : xcb_get_extension_data(x, &xcb_input_id);
    // The client has to announce its XInput version before it uses version 2 requests; the reply
    // is the caller's to free.
    std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)> version(
        extension && extension->present
            ? xcb_input_xi_query_version_reply(x, xcb_input_xi_query_version(x, 2, 0), nullptr)
            : nullptr,
        &std::free);
    if (!version || version->major_version < 2) {
        xcb_disconnect(x);
        return false;
    }
    // Set only after the checks, so a non-null m_x means a usable connection.
    m_x = x;
    m_opcode = extension->major_opcode;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // The request expects the mask words right behind the header; the 1 is their count.
    struct
    {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_input_xi_select_events(x, m_root, 1, &mask.head);
    // xcb buffers requests: unflushed, the selection might not reach the server and no key would
    // arrive.
    xcb_flush(x);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { read(); });
    return true;
}

// The notifier goes first because closing the connection closes the descriptor it watches. A
// second call does nothing.
void XinputKeys::disconnect()
{
    m_notifier.reset();
    if (m_x)
        xcb_disconnect(std::exchange(m_x, nullptr));
}

void XinputKeys::read()
{
    // m_x is tested on each turn because a delivery may lead back to an empty watch list, which
    // closes it. Looping until the queue is empty also picks up events that xcb read from the
    // socket while waiting for a reply.
    while (m_x) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(m_x),
                                                                              &std::free);
        if (!event)
            break;
        // The top bit only marks events sent by another client. Extension events share this one
        // type, so the opcode and event type below tell them apart.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event.get());
        const bool press = raw->event_type == XCB_INPUT_RAW_KEY_PRESS;
        if (raw->extension != m_opcode || (!press && raw->event_type != XCB_INPUT_RAW_KEY_RELEASE))
            continue;
        const auto watched = m_watched.find(raw->detail);
        if (watched != m_watched.end())
            m_deliver(eventOf(watched->second, press));
    }
    // A dead socket stays readable and would fire the notifier without end. After this, the next
    // non-empty watch connects again.
    if (m_x && xcb_connection_has_error(m_x))
        disconnect();
}

// Raw events carry no modifier state, so the server is asked for it in a round trip. The flags
// therefore show the moment of the query, and keep their defaults if no reply comes.
KeyEvent XinputKeys::eventOf(int vk, bool down)
{
    KeyEvent event{.vk = vk, .down = down};
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(m_x, xcb_query_pointer(m_x, m_root), nullptr), &std::free);
    if (pointer) {
        event.ctrl = pointer->mask & XCB_MOD_MASK_CONTROL;
        event.shift = pointer->mask & XCB_MOD_MASK_SHIFT;
        event.alt = pointer->mask & XCB_MOD_MASK_1;
        event.win = pointer->mask & XCB_MOD_MASK_4;
    }
    event.ownWindowInFront = activeWindowPid() == std::uint32_t(getpid());
    return event;
}

} // namespace tarvolin::host
