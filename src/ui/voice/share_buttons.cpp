/*
 * Two panel buttons that mirror the voice engine and start device operations on it. Each sets its
 * look and its press handler together in refresh, which runs at construction and again on the
 * engine's phase and self signals. A press therefore acts on the state of the last refresh, and
 * the handler hands its task to the voice's run with a label.
 */
#include "ui/voice/share_buttons.h"

#include "ui/voice/share_dialog.h"

#include "l10n/l10n.h"
#include "voice/voice.h"

#include <QPointer>

namespace tarvolin {

namespace {

// Asked at refresh, not at the press: the answer holds until the next signal.
bool canShare(const Voice &voice)
{
    return !voice.busy() && voice.canSpeak() && voice.phase() == VoicePhase::Connected;
}

} // namespace

CameraButton::CameraButton(Voice &voice, int size, QWidget *parent)
    : PanelButton(QStringLiteral("video-off"), {}, {}, nullptr, nullptr, size, parent), m_voice(voice)
{
    connect(&voice, &VoiceEngine::phaseChanged, this, &CameraButton::refresh);
    connect(&voice, &VoiceEngine::selfChanged, this, &CameraButton::refresh);
    refresh();
}

void CameraButton::refresh()
{
    const bool on = m_voice.cameraOn();
    setIconName(on ? QStringLiteral("video") : QStringLiteral("video-off"));
    setTooltip(on ? L10n::of().turnOffCamera() : L10n::of().turnOnCamera());
    setColors(on ? &TarvolinPalette::text : nullptr, on ? &TarvolinPalette::accentSoft : nullptr);
    if (!canShare(m_voice)) {
        // The icon, tooltip and colours are set before this, so a button that cannot be pressed
        // still shows whether the camera is on.
        setOnPressed({});
        return;
    }
    Voice *voice = &m_voice;
    // Captures the voice and not the button, so the operation does not depend on the button living
    // on.
    setOnPressed([voice] {
        voice->run([voice] { return voice->toggleCamera(); }, QStringLiteral("voice: camera button"));
    });
}

ScreenButton::ScreenButton(Voice &voice, int size, QWidget *parent)
    : PanelButton(QStringLiteral("screen-share"), {}, {}, nullptr, nullptr, size, parent), m_voice(voice)
{
    connect(&voice, &VoiceEngine::phaseChanged, this, &ScreenButton::refresh);
    connect(&voice, &VoiceEngine::selfChanged, this, &ScreenButton::refresh);
    refresh();
}

void ScreenButton::refresh()
{
    const bool sharing = m_voice.sharingScreen();
    setTooltip(sharing ? L10n::of().stopSharing() : L10n::of().shareYourScreen());
    setColors(sharing ? &TarvolinPalette::successText : nullptr, sharing ? &TarvolinPalette::successSoft : nullptr);
    if (!canShare(m_voice)) {
        setOnPressed({});
        return;
    }
    Voice *voice = &m_voice;
    if (sharing) {
        setOnPressed([voice] {
            voice->run([voice] { return voice->stopScreen(); }, QStringLiteral("voice: stop sharing"));
        });
        return;
    }
    setOnPressed([this, voice] {
        // The window is looked up at the press, because refresh first runs in the constructor,
        // when the button may not be in its final window. The QPointer turns null if that window
        // goes, which shareScreen checks before it opens the dialog.
        QPointer<QWidget> window(this->window());
        voice->run([window, voice] { return shareScreen(window, voice); }, QStringLiteral("voice: share screen"));
    });
}

} // namespace tarvolin
