// ServerTemplatePage: the server settings page that tells what a server file carries and what
// stays behind, and saves the server's file where the user chooses.
#pragma once

#include "api/task_scope.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QPushButton;

namespace tarvolin {

class Workspace;

class ServerTemplatePage : public QWidget
{
    Q_OBJECT

public:
    // Asks where to save `suggested`; none when the user cancels.
    using AskPlace = std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString suggested)>;

    ServerTemplatePage(Workspace &workspace, QString guildId, QString name, QWidget *parent = nullptr,
                       AskPlace askPlace = {});

    QPushButton *downloadButton() const { return m_download; }
    bool isBusy() const { return m_busy; }
    QCoro::Task<> download();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    Workspace &m_ws;
    const QString m_guildId;
    const QString m_name;
    AskPlace m_askPlace;
    bool m_busy = false;
    QWidget *m_lists;
    QWidget *m_goes;
    QWidget *m_stays;
    QPushButton *m_download;
    TaskScope m_tasks;
};

// The platform's save dialog for a server file.
QCoro::Task<std::optional<QString>> askServerFilePlace(QWidget *context, QString suggested);

} // namespace tarvolin
