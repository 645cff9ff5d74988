/*
 * Turns key events into voice actions from two sources: an event filter on the application, and
 * key reports from a host hook for the time another program is in front. Both end in the same
 * action step, but only the filter's path compares strokes with the bindings, since the hook
 * already names the action. The front-window test keeps one press from acting twice. Talk follows
 * the key down and up, while the other actions fire on the press alone.
 */
#include "voice/voice_key_handler.h"

#include "state/keys/voice_keys_hook.h"
#include "state/preferences/preferences.h"
#include "voice/key_stroke.h"
#include "voice/voice.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>

#include <utility>

namespace tarvolin {

namespace {

// The actions a press can trigger, in the order they are tried.
constexpr VoiceKey kPressed[] = {VoiceKey::Mute, VoiceKey::Deafen, VoiceKey::Mode};

} // namespace

// An empty function is replaced by the static default, so both members can be called without a
// check. The filter sits on the application object and so sees events before their receivers do;
// Qt drops it when this object is destroyed.
VoiceKeyHandler::VoiceKeyHandler(Voice &voice, TextFocus textFocus, InFront inFront, QObject *parent)
    : QObject(parent), m_voice(&voice),
      m_textFocus(textFocus ? std::move(textFocus) : TextFocus(&VoiceKeyHandler::textFieldFocused)),
      m_inFront(inFront ? std::move(inFront) : InFront(&VoiceKeyHandler::applicationInFront))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool VoiceKeyHandler::textFieldFocused()
{
    // Focus objects belong to QGuiApplication, so a plain QCoreApplication has no text field to
    // report.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    // Asks the object itself instead of testing its class. One that does not answer leaves the
    // value invalid, which reads as false.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

bool VoiceKeyHandler::applicationInFront()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// The pointer turns null when the engine is deleted, and a disposed engine counts as gone too, so
// callers need a single null test.
Voice *VoiceKeyHandler::ready() const
{
    Voice *voice = m_voice;
    return voice && !voice->isDisposed() ? voice : nullptr;
}

bool VoiceKeyHandler::act(Voice &voice, VoiceKey action, KeyMotion motion)
{
    if (action == VoiceKey::Talk) {
        if (!voice.prefs().pushToTalk() || voice.phase() != VoicePhase::Connected)
            return false;
        // A repeat is taken but changes nothing: letting it through would hand a held talk key to
        // the focused widget again and again.
        if (motion != KeyMotion::Repeat)
            voice.holdTalkKey(motion == KeyMotion::Down);
        return true;
    }
    if (motion != KeyMotion::Down)
        return false;
    voice.pressVoiceKey(action);
    return true;
}

// Talk is tried first and, when push to talk is off or no call is connected, is not taken, so the
// same key can still trigger another action. Of the others, the first binding that matches decides
// alone.
bool VoiceKeyHandler::handle(const KeyStroke &stroke, KeyMotion motion)
{
    Voice *voice = ready();
    if (!voice)
        return false;
    // Comes before the tests below, so a press counts as activity even when it is bound to
    // nothing.
    if (motion == KeyMotion::Down)
        voice->active();
    if (VoiceKeysHook::capturing)
        return false;
    const QMap<VoiceKey, Hotkey> &bindings = voice->prefs().voiceKeys();
    const auto talk = bindings.constFind(VoiceKey::Talk);
    if (talk != bindings.cend() && talk->matches(stroke, false) && act(*voice, VoiceKey::Talk, motion))
        return true;
    if (motion != KeyMotion::Down)
        return false;
    for (const VoiceKey action : kPressed) {
        const auto binding = bindings.constFind(action);
        if (binding == bindings.cend() || !binding->matches(stroke))
            continue;
        // The press is left to the text field, and later actions are not tried for it.
        if (binding->types() && m_textFocus())
            return false;
        return act(*voice, action, motion);
    }
    return false;
}

void VoiceKeyHandler::hear(VoiceKeysHook &hook)
{
    connect(&hook, &VoiceKeysHook::key, this, &VoiceKeyHandler::hostKey);
}

void VoiceKeyHandler::hostKey(bool down, VoiceKey action)
{
    // Releases pass even with a window in front: a talk key pressed in another program may be
    // released after the user has come back.
    Voice *voice = ready();
    // A key-down while a window of ours is in front reached that window too, and was taken there.
    if (!voice || VoiceKeysHook::capturing || !voice->prefs().keysEverywhere() || (down && m_inFront()))
        return;
    act(*voice, action, down ? KeyMotion::Down : KeyMotion::Up);
}

bool VoiceKeyHandler::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) {
        // The window will not hear the talk key's release once another program is in front.
        if (Voice *voice = ready())
            voice->holdTalkKey(false);
        return false;
    }
    // A key event travels from the window to the focused widget and up its parents; only its
    // first stop, the window, is looked at.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const KeyMotion motion = key.isAutoRepeat() ? KeyMotion::Repeat
                             : type == QEvent::KeyPress ? KeyMotion::Down
                                                        : KeyMotion::Up;
    return handle(keyStrokeOf(key), motion);
}

} // namespace tarvolin
