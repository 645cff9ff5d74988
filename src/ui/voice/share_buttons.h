// CameraButton and ScreenButton: the camera switch and the screen share of the call bar and the
// voice panel. Both may be pressed only in a connected call where the user may speak and no other
// device operation runs; otherwise they show but do nothing.
#pragma once

#include "ui/voice/panel_button.h"

namespace tarvolin {

class Voice;

class CameraButton : public PanelButton
{
    Q_OBJECT

public:
    CameraButton(Voice &voice, int size, QWidget *parent = nullptr);

private:
    void refresh();

    Voice &m_voice;
};

class ScreenButton : public PanelButton
{
    Q_OBJECT

public:
    // Sharing asks what to share in the share dialog over this button's window.
    ScreenButton(Voice &voice, int size, QWidget *parent = nullptr);

private:
    void refresh();

    Voice &m_voice;
};

} // namespace tarvolin
