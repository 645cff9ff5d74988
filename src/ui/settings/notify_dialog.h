// NotifyDialog: how one place notifies the user, a server or a channel or conversation: the
// level, and a mute of a chosen length, saved together in one call. openNotify is the entry the
// server, channel and conversation menus call.
#pragma once

#include "api/models/notify_setting.h"
#include "api/task_scope.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;

namespace tarvolin {

class ChoiceChip;
class RadioRow;
class Workspace;

class NotifyDialog : public QDialog
{
    Q_OBJECT

public:
    // The mute lengths offered, in order.
    enum class Mute { Off, M15, H1, H8, H24, Forever };

    // `inherits`: whether "As on the server" is offered (a channel of a server).
    NotifyDialog(Workspace &workspace, QString name, QString targetId, bool inherits,
                 QWidget *parent = nullptr);

    // The level the dialog opens at.
    static NotificationLevel startLevel(const std::optional<NotifySetting> &now, bool inherits);
    // The muted-until time to send for the chosen mute (none: untouched), from `localNow`.
    static std::optional<QDateTime> until(std::optional<Mute> chosen, const std::optional<NotifySetting> &now,
                                          const QDateTime &localNow);
    // The end of a mute "until I turn it back".
    static QDateTime forever();

    NotificationLevel level() const { return m_level; }
    std::optional<Mute> mute() const { return m_mute; }
    void chooseLevel(NotificationLevel level);
    void chooseMute(Mute mute);
    QList<NotificationLevel> levels() const;
    QString statusText() const;
    QPushButton *saveButton() const { return m_save; }
    // Saves and closes on success; a failure shows as a toast and keeps the choices.
    QCoro::Task<> save();

private:
    void refresh();

    Workspace &m_ws;
    const QString m_target;
    const bool m_inherits;
    const std::optional<NotifySetting> m_now;
    NotificationLevel m_level;
    std::optional<Mute> m_mute;
    bool m_saving = false;
    QList<RadioRow *> m_levelRows;
    QList<ChoiceChip *> m_chips;
    QLabel *m_status;
    QPushButton *m_save;
    TaskScope m_tasks;
};

// Shows the notification settings of the place `targetId` called `name`; completes when the
// dialog closes. Channels of a server pass `inherits`; servers and conversations do not.
QCoro::Task<> openNotify(QWidget *context, Workspace &workspace, QString name, QString targetId,
                         bool inherits = false);

} // namespace tarvolin
