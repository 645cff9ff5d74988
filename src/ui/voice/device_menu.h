// DeviceMenu: the narrow chevron beside the microphone or deafen button and the menu it opens:
// the devices of one direction, the chosen one checked, and the way to the voice settings. The
// devices are listed anew each time the menu opens.
#pragma once

#include "ui/voice/panel_button.h"

#include "api/task_scope.h"
#include "voice/media_room.h"
#include "voice/voice.h"

#include <QList>

#include <functional>

class QMenu;

namespace tarvolin {

class DeviceMenu : public PanelButton
{
    Q_OBJECT

public:
    DeviceMenu(Voice &voice, AudioDirection direction, std::function<void()> onVoiceSettings, int height,
               QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    const QList<MediaDevice> &devices() const { return m_devices; }
    // The text an entry shows for the device at `index` of the list.
    QString entryText(int index) const;

Q_SIGNALS:
    // The list was replaced by the media client's answer and the menu rebuilt.
    void devicesListed();

private:
    void toggle();
    void rebuild();
    // Lists the devices for the opening numbered `opening`; the answer is dropped once that
    // opening has closed.
    QCoro::Task<> list(quint64 opening);
    // The id of the entry to check: the stored one, else the first listed.
    QString checkedId() const;

    Voice &m_voice;
    AudioDirection m_direction;
    std::function<void()> m_onVoiceSettings;
    QMenu *m_menu;
    QList<MediaDevice> m_devices;
    quint64 m_openings = 0;
    quint64 m_shown = 0;   // the opening shown now; 0 while closed
    TaskSlot m_listing;
};

} // namespace tarvolin
