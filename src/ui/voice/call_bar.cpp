/*
 * Lays out the controls of a call as bordered plates in a wrapping layout, with the hang-up button
 * standing alone at the end. The buttons work on the shared voice object directly, so the bar
 * itself tracks just one thing: the call phase, which decides whether hanging up has a handler.
 * The voice object is held by reference and must outlive the bar.
 */
#include "ui/voice/call_bar.h"

#include "ui/voice/device_menu.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/panel_button.h"
#include "ui/voice/share_buttons.h"
#include "ui/voice/sound_button.h"
#include "ui/voice/voice_metrics.h"
#include "ui/voice/voice_palette.h"
#include "ui/common/wrap_layout.h"

#include "l10n/l10n.h"
#include "voice/voice.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tarvolin {

namespace {

using namespace voice_metrics;

// A group of buttons on the raised surface with a thin border.
class Plate : public QWidget
{
public:
    explicit Plate(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(platePadding, platePadding, platePadding, platePadding);
        layout->setSpacing(plateGap);
    }

    void add(QWidget *widget) { layout()->addWidget(widget); }

protected:
    // Paints the box before the child buttons, which Qt draws on top of their parent.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const TarvolinPalette &palette = voicePaletteOf(this);
        paintBox(painter, rect(), plateRadius, palette.surfaceRaised, palette.border);
    }
};

} // namespace

// The hang-up button is created in the initializer list without a press handler; the refresh at
// the end of the constructor supplies it. The settings callback is copied into the device menus
// and the settings button.
CallBar::CallBar(Voice &voice, std::function<void()> openSettings, const std::optional<QString> &hangUpLabel,
                 bool narrow, QWidget *parent)
    : QWidget(parent), m_voice(voice),
      m_hangUp(new PanelButton(QStringLiteral("hang-up"), hangUpLabel.value_or(L10n::of().disconnect()), {},
                               &TarvolinPalette::onAccent, &TarvolinPalette::dangerStrong, callButton, this))
{
    setAccessibleName(L10n::of().voiceControls());
    const int size = narrow ? callButtonNarrow : callButton;
    auto *layout = new WrapLayout(stageGap, this);

    auto *sound = new Plate(this);
    sound->add(new MicButton(voice, size, true, sound));
    // On touch platforms both device menus are left out, and the two toggles stand next to each
    // other.
    if (!touchPlatform())
        sound->add(new DeviceMenu(voice, AudioDirection::Input, openSettings, size, sound));
    sound->add(new SoundButton(voice, size, true, sound));
    if (!touchPlatform())
        sound->add(new DeviceMenu(voice, AudioDirection::Output, openSettings, size, sound));
    layout->addWidget(sound);

    auto *video = new Plate(this);
    video->add(new CameraButton(voice, size, video));
    video->add(new ScreenButton(voice, size, video));
    layout->addWidget(video);

    auto *settings = new Plate(this);
    settings->add(new PanelButton(QStringLiteral("sliders"), L10n::of().voiceSettings(), openSettings,
                                  &TarvolinPalette::text, nullptr, size, settings));
    layout->addWidget(settings);

    // Replaces the size passed at construction, since this button has its own wide and narrow
    // shapes.
    m_hangUp->setFixedSize(narrow ? hangUpNarrow : hangUpWide);
    m_hangUp->setCornerRadius(plateRadius);
    layout->addWidget(m_hangUp);
    connect(&voice, &VoiceEngine::phaseChanged, this, &CallBar::refresh);
    // The signal reports later changes, while the bar may be created in any phase, so the current
    // one is applied here.
    refresh();
}

// While the call is being left the handler is removed, so another press can't ask to leave again.
// Any other phase puts it back.
void CallBar::refresh()
{
    if (m_voice.phase() == VoicePhase::Leaving) {
        m_hangUp->setOnPressed({});
        return;
    }
    // The handler captures the voice object and not the bar, so it doesn't rely on the bar still
    // existing while leaving runs.
    Voice *voice = &m_voice;
    m_hangUp->setOnPressed([voice] { voice->leave(); });
}

} // namespace tarvolin
