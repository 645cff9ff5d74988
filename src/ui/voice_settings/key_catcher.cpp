#include "ui/voice_settings/key_catcher.h"

#include "state/keys/voice_keys_hook.h"

#include <QKeyEvent>

namespace tarvolin {

KeyCatcher::~KeyCatcher()
{
    if (m_listening)
        VoiceKeysHook::capturing = false;
}

void KeyCatcher::start()
{
    // Taking the focus ends another catcher's listening, which clears the flag: set it after.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    setListening(true);
    VoiceKeysHook::capturing = true;
}

void KeyCatcher::stop()
{
    if (!m_listening)
        return;
    VoiceKeysHook::capturing = false;
    setListening(false);
    clearFocus();
}

void KeyCatcher::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    listeningChanged();
}

bool KeyCatcher::event(QEvent *event)
{
    if (!m_listening)
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The key comes here as a key press instead of running a shortcut (Esc closing the dialog).
        event->accept();
        return true;
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (!key.isAutoRepeat())
            caught(key);
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        return QWidget::event(event);
    }
}

void KeyCatcher::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    stop();
}

} // namespace tarvolin
