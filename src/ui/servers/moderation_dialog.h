// ModerationDialog: times a member out, kicks or bans them, with an optional reason for the
// audit log. It closes once the server agreed; a failure shows as a toast and keeps it open.
#pragma once

#include "api/models/member.h"
#include "api/task_scope.h"
#include "ui/servers/member_acts.h"

#include <QDialog>
#include <QString>

#include <QCoroTask>

class QPushButton;

namespace tarvolin {

class LimitedTextEdit;
template<typename T>
class Segments;
class Workspace;

class ModerationDialog : public QDialog
{
    Q_OBJECT

public:
    // `act` is Kick, Ban or (anything else) a time-out.
    ModerationDialog(Workspace &workspace, QString guildId, Member member, MemberAct act, QWidget *parent = nullptr);

    qint64 seconds() const { return m_seconds; }
    void chooseSeconds(qint64 seconds);
    LimitedTextEdit *reason() const { return m_reason; }
    QPushButton *actionButton() const { return m_go; }
    QCoro::Task<> go();

private:
    QCoro::Task<> call(QString reason);

    Workspace &m_ws;
    const QString m_guildId;
    const Member m_member;
    const MemberAct m_act;
    qint64 m_seconds = 3600;
    bool m_busy = false;
    Segments<qint64> *m_lengths = nullptr;   // a time-out's only
    LimitedTextEdit *m_reason;
    QPushButton *m_go;
    TaskScope m_tasks;
};

} // namespace tarvolin
