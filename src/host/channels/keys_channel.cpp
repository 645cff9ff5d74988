/*
 * Takes key bindings from the app over one messenger and reports key events to it over another. A
 * "watch" call passes through answer() and bindingsOf() to m_keys; the events that onKey() feeds
 * to m_keys come back through its callback, which invokes the app's method with the binding's id.
 */
#include "host/channels/keys_channel.h"

#include "host/channels/host_calls.h"

#include <limits>

namespace tarvolin::host {

namespace {

const QString kChannel = QStringLiteral("tarvolin/keys");

// Told without waiting: an app without a handler loses it, and nothing else is to be done.
QCoro::Task<> tell(QCoro::Task<ChannelValue> call)
{
    try {
        co_await std::move(call);
    } catch (const std::exception &) {
    }
}

} // namespace

KeysChannel::KeysChannel(Messenger &host, Messenger &app, KeyboardWatch &keyboard)
    : m_channel(kChannel, host),
      m_app(kChannel, app),
      m_keys(keyboard, [this](const char *method, const std::string &id) {
          // Dropping the task does not cancel it: a QCoro coroutine runs on after its Task is
          // destroyed. m_keys is declared after m_app and so is destroyed before the channel that
          // this callback uses.
          [[maybe_unused]] auto told =
              tell(m_app.invoke(QString::fromLatin1(method), QString::fromStdString(id)));
      })
{
    answerInline(m_channel, [this](const QString &method, const ChannelValue &arguments) {
        return answer(method, arguments);
    });
}

MethodAnswer KeysChannel::answer(const QString &method, const ChannelValue &arguments)
{
    if (method != u"watch")
        return MethodAnswer::notImplemented();
    // An argument that is no list is not an error; it hands over an empty set of bindings.
    m_keys.apply(bindingsOf(arguments));
    return MethodAnswer::success();
}

std::vector<KeyBinding> KeysChannel::bindingsOf(const ChannelValue &list)
{
    std::vector<KeyBinding> bindings;
    if (!list.isList())
        return bindings;
    for (const ChannelValue &element : list.list()) {
        if (!element.isMap())
            continue;
        const ChannelValue &id = element["id"];
        const ChannelValue &vk = element["vk"];
        // A bad element is left out alone and the rest still count. The range check guards the
        // cast below, where 4294967297 would otherwise become key 1.
        if (!id.isText() || id.text().isEmpty() || !vk.isInteger() || vk.integer() == 0
            || vk.integer() < std::numeric_limits<std::int32_t>::min()
            || vk.integer() > std::numeric_limits<std::int32_t>::max())
            continue;
        bindings.push_back({id.text().toStdString(), int(vk.integer()),
                            boolArgument(element, "ctrl", false), boolArgument(element, "shift", false),
                            boolArgument(element, "alt", false), boolArgument(element, "win", false),
                            boolArgument(element, "hold", false)});
    }
    return bindings;
}

} // namespace tarvolin::host
