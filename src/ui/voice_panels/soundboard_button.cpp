#include "ui/voice_panels/soundboard_button.h"

#include "l10n/l10n.h"

namespace tarvolin {

SoundboardButton::SoundboardButton(bool open, bool filled, std::function<void()> onPressed, int size,
                                   QWidget *parent)
    : PanelButton(QStringLiteral("audio-lines"), L10n::of().sounds(), std::move(onPressed),
                  open ? &TarvolinPalette::accentText : nullptr,
                  open ? &TarvolinPalette::accentSoft : (filled ? &TarvolinPalette::control : nullptr), size, parent),
      m_open(open)
{
    // Read out as a switch: checked while the soundboard is shown.
    setCheckable(true);
    setChecked(open);
}

} // namespace tarvolin
