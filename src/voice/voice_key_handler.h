// The voice keys while the app's window is in front: the talk key acts while held, whatever else
// is held; the microphone, sound and mode keys act on a press with exactly their modifiers, and
// one that types text yields to a focused text field. Watches every key event of the application
// for as long as it lives.
#pragma once

#include "state/voice_keys.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvolin {

class Voice;

enum class KeyMotion { Down, Repeat, Up };

class VoiceKeyHandler : public QObject
{
    Q_OBJECT

public:
    // Whether a text field has the keyboard focus now; none asks the application's focus object.
    using TextFocus = std::function<bool()>;

    explicit VoiceKeyHandler(Voice &voice, TextFocus textFocus = {}, QObject *parent = nullptr);

    // True when the stroke was the voice engine's and goes no further.
    bool handle(const KeyStroke &stroke, KeyMotion motion);

    // The focus object of the application takes text input.
    static bool textFieldFocused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<Voice> m_voice;
    TextFocus m_textFocus;
};

} // namespace tarvolin
