// AlertsPage: "Notifications": desktop notifications on or off and the interface sound groups,
// each a pending change of the page until Save, and the partner block when it is given.
#pragma once

#include "state/sounds/sounds.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace tarvolin {

class Preferences;
class ToggleSwitch;
class Workspace;

class AlertsPage : public QWidget
{
    Q_OBJECT

public:
    // `partnerBlock`, when given, makes the block of partners and teams under its parent.
    AlertsPage(Preferences &preferences, Workspace &workspace,
               std::function<QWidget *(QWidget *parent)> partnerBlock = {}, QWidget *parent = nullptr);

    static QString soundKey(SoundGroup group);
    ToggleSwitch *alertsSwitch() const { return m_alerts; }
    ToggleSwitch *soundSwitch(SoundGroup group) const { return m_sounds.value(group); }

    void chooseAlerts(bool on);
    void chooseSounds(SoundGroup group, bool on);

private:
    void refresh();

    Preferences &m_preferences;
    ToggleSwitch *m_alerts;
    QHash<SoundGroup, ToggleSwitch *> m_sounds;
};

} // namespace tarvolin
