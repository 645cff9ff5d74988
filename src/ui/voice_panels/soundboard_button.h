// SoundboardButton: the panel button that opens the soundboard, in the accent colours while the
// soundboard it controls is shown.
#pragma once

#include "ui/voice/panel_button.h"

namespace tarvolin {

class SoundboardButton : public PanelButton
{
    Q_OBJECT

public:
    // `filled`: the call bar's style, with a background when closed too.
    SoundboardButton(bool open, bool filled, std::function<void()> onPressed, int size, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }

private:
    bool m_open;
};

} // namespace tarvolin
