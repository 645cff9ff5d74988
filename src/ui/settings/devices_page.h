// DevicesPage: where the account is signed in, in the order the server lists the sessions, with
// "Sign out" for every device but this one.
#pragma once

#include "api/models/device.h"
#include "api/task_scope.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

class QPushButton;

namespace tarvolin {

class SettingsBody;
class Workspace;

class DevicesPage : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Failed, Shown };

    explicit DevicesPage(Workspace &workspace, QWidget *parent = nullptr);

    State state() const { return m_state; }
    const QList<Device> &devices() const { return m_devices; }
    // Asks for the list again.
    QCoro::Task<> load();
    QCoro::Task<> signOut(QString deviceId);
    // The device's second line: "This device" or "active " and when it was last seen.
    static QString seenLine(const Device &device);

private:
    void show(QWidget *content);
    QWidget *makeList();
    QWidget *makeRow(const Device &device);

    Workspace &m_ws;
    State m_state = State::Loading;
    QList<Device> m_devices;
    QWidget *m_content = nullptr;
    quint64 m_loads = 0;
    TaskScope m_tasks;
};

} // namespace tarvolin
