// StartupPage: the "Windows" page: whether the app opens when the user signs in to Windows and
// whether it then starts minimised. The host keeps the setting; the page shows what the host
// last reported, nothing before its first answer, and records a change as the pending "startup"
// pair until Save.
#pragma once

#include "api/task_scope.h"
#include "state/session/startup.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class SettingRow;
class SettingsBody;
class ToggleSwitch;

class StartupPage : public QWidget
{
    Q_OBJECT

public:
    // `startup` outlives the page; none leaves the page empty.
    explicit StartupPage(const Startup *startup, QWidget *parent = nullptr);

    const std::optional<LaunchState> &known() const { return m_known; }
    // The pair shown: the pending one, else the known one.
    LaunchState shown() const;
    void set(bool minimized, bool on);

    ToggleSwitch *openSwitch() const { return m_open; }
    ToggleSwitch *minimizedSwitch() const { return m_minimized; }
    SettingRow *minimizedRow() const { return m_minimizedRow; }

private:
    QCoro::Task<> read();
    void show(const LaunchState &state);
    void refresh();

    const Startup *m_startup;
    std::optional<LaunchState> m_known;
    SettingsBody *m_body;
    ToggleSwitch *m_open;
    ToggleSwitch *m_minimized;
    SettingRow *m_minimizedRow;
    TaskScope m_tasks;
};

} // namespace tarvolin

Q_DECLARE_METATYPE(tarvolin::LaunchState);

