// The voice keys: the talk key acts while held, whatever else is held; the microphone, sound and
// mode keys act on a press with exactly their modifiers, and one that types text yields to a
// focused text field. Watches every key event of the application for as long as it lives, and
// acts the same on the keys the host reports while another program is in front.
#pragma once

#include "state/keys/voice_keys.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvolin {

class Voice;
class VoiceKeysHook;

enum class KeyMotion { Down, Repeat, Up };

class VoiceKeyHandler : public QObject
{
    Q_OBJECT

public:
    // Whether a text field has the keyboard focus now; none asks the application's focus object.
    using TextFocus = std::function<bool()>;
    // Whether one of the app's windows is in front now; none asks the application's state.
    using InFront = std::function<bool()>;

    explicit VoiceKeyHandler(Voice &voice, TextFocus textFocus = {}, InFront inFront = {},
                             QObject *parent = nullptr);

    // True when the stroke was the voice engine's and goes no further.
    bool handle(const KeyStroke &stroke, KeyMotion motion);

    // Acts on the keys the host reports from now on, while keys everywhere is on.
    void hear(VoiceKeysHook &hook);

    // The focus object of the application takes text input.
    static bool textFieldFocused();
    static bool applicationInFront();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The voice engine, while it can act on a key at all.
    Voice *ready() const;
    // True when the motion of `action`'s key was taken.
    bool act(Voice &voice, VoiceKey action, KeyMotion motion);
    void hostKey(bool down, VoiceKey action);

    QPointer<Voice> m_voice;
    TextFocus m_textFocus;
    InFront m_inFront;
};

} // namespace tarvolin
