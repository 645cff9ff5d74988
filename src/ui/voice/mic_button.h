// MicButton: the microphone switch of the own panel and the call bar. With push to talk on it is
// an icon that tells whether the talk key is held; otherwise a PanelButton that turns the
// microphone on and off.
#pragma once

#include <QWidget>

namespace tarvolin {

class PanelButton;
class TarvolinIcon;
class Voice;

class MicButton : public QWidget
{
    Q_OBJECT

public:
    // `filled`: the call bar's style, where the off state also gets the danger background.
    MicButton(Voice &voice, int size, bool filled, QWidget *parent = nullptr);

    PanelButton *button() const { return m_button; }
    // The push-to-talk form; hidden while the button is shown.
    QWidget *talkIndicator() const { return m_talk; }
    TarvolinIcon *talkIcon() const { return m_talkIcon; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    bool canPress() const;

    Voice &m_voice;
    bool m_filled;
    PanelButton *m_button;
    QWidget *m_talk;
    TarvolinIcon *m_talkIcon;
};

} // namespace tarvolin
