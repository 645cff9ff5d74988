// SoundButton: the deafen switch of the own panel and the call bar.
#pragma once

#include "ui/voice/panel_button.h"

namespace tarvolin {

class Voice;

class SoundButton : public PanelButton
{
    Q_OBJECT

public:
    // `filled`: the call bar's style, where deafened also gets the danger background.
    SoundButton(Voice &voice, int size, bool filled, QWidget *parent = nullptr);

private:
    void refresh();

    Voice &m_voice;
    bool m_filled;
};

} // namespace tarvolin
