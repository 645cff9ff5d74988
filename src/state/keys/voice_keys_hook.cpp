#include "state/keys/voice_keys_hook.h"

#include "state/state_logging.h"

#include <QPointer>

namespace tarvolin {

namespace {

const QString kChannel = QStringLiteral("tarvolin/keys");

} // namespace

VoiceKeysHook::VoiceKeysHook(Messenger &host, Messenger &calls, QObject *parent)
    : QObject(parent), m_host(kChannel, host), m_calls(kChannel, calls)
{
    m_calls.setHandler([self = QPointer(this)](QString method, ChannelValue argument)
                           -> QCoro::Task<MethodAnswer> {
        const std::optional<VoiceKey> action =
            argument.isText() ? named<VoiceKey>(argument.text()) : std::nullopt;
        if (self && action)
            Q_EMIT self->key(method == u"down", *action);
        co_return MethodAnswer::success();
    });
}

ChannelValue::List VoiceKeysHook::watchList(const QMap<VoiceKey, Hotkey> &bindings)
{
    ChannelValue::List list;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const Hotkey &key = it.value();
        const KeyRow *row = keyRow(key.usage);
        const bool hold = it.key() == VoiceKey::Talk;
        if (!row || (!hold && key.types()))
            continue;
        list.append(ChannelValue::Map{{"id", nameOf(it.key())}, {"vk", row->vk},
                                      {"ctrl", key.ctrl},       {"shift", key.shift},
                                      {"alt", key.alt},         {"win", key.win},
                                      {"hold", hold}});
    }
    return list;
}

QCoro::Task<> VoiceKeysHook::watch(QMap<VoiceKey, Hotkey> bindings)
{
    const ChannelValue list = watchList(bindings);
    try {
        co_await m_host.invoke(QStringLiteral("watch"), list);
    } catch (const MissingHandler &) {
    } catch (const std::exception &e) {
        qCDebug(lcStore) << "voice keys:" << e.what();
    }
}

} // namespace tarvolin
