// CallBar: the voice controls of a call: the microphone and sound with their device menus, the
// camera and the screen share, the voice settings and the hang-up, in plates that wrap centred.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class PanelButton;
class Voice;

class CallBar : public QWidget
{
    Q_OBJECT

public:
    // `hangUpLabel`: the hang-up's tooltip, "Disconnect" without one; `narrow`: bigger buttons for
    // a narrow window.
    CallBar(Voice &voice, std::function<void()> openSettings, const std::optional<QString> &hangUpLabel,
            bool narrow, QWidget *parent = nullptr);

    PanelButton *hangUp() const { return m_hangUp; }

private:
    void refresh();

    Voice &m_voice;
    PanelButton *m_hangUp;
};

} // namespace tarvolin
