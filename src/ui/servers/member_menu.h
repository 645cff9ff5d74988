// MemberMenu: the actions on one person inside a server or a conversation, as menu entries
// and as the runner of the chosen one with its confirmations and dialogs. It holds no state:
// the entries follow the store at the moment they are made.
#pragma once

#include "api/models/member.h"
#include "ui/menus/message_action.h"
#include "ui/servers/member_acts.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace tarvolin {

class PersonActions;
class ReportActions;
class Workspace;

class MemberMenu
{
public:
    // The profile and the report come from the screens behind `people` and `reports`, and are
    // offered only while those are there.
    MemberMenu(Workspace &workspace, std::optional<QString> guildId, Member member, PersonActions &people,
               ReportActions &reports, bool message = true, bool profile = true);

    QList<MemberAct> acts() const;
    // One entry per act; choosing one sets `chosen`.
    QList<MessageAction> entries(std::optional<MemberAct> &chosen) const;
    // Performs one act and completes once it is finished or abandoned.
    QCoro::Task<> run(QWidget *context, MemberAct act) const;

    // The menu at `position` (global); the chosen entry runs while `context` is still there.
    static QCoro::Task<> showAt(QWidget *context, QPoint position, Workspace &workspace,
                                std::optional<QString> guildId, Member member, PersonActions &people,
                                ReportActions &reports);

private:
    QCoro::Task<> runConfirmed(QWidget *context, MemberAct act) const;
    QString serverName() const;

    Workspace &m_ws;
    const std::optional<QString> m_guildId;
    const Member m_member;
    PersonActions &m_people;
    ReportActions &m_reports;
    const MemberOffers m_offers;
};

QString iconOf(MemberAct act);
QString labelOf(MemberAct act);

} // namespace tarvolin
