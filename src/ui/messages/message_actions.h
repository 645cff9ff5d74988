// Everything a user can do to one message from its menu at the pointer or its sheet: the entries
// in their groups (own and others' messages differ, permissions decide pin and delete), the
// quick-reaction row, and the actions behind them through the store and the composer.
#pragma once

#include "api/models/expressions.h"
#include "api/models/member.h"
#include "api/models/message.h"
#include "api/task_scope.h"
#include "ui/actions/message_menus.h"
#include "ui/menus/message_action.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tarvolin {

class Composer;
class ExpressionActions;
class ReportActions;
class Workspace;

class MessageActions : public QObject, public MessageMenus
{
    Q_OBJECT

public:
    // The reactions offered first, in this order.
    static const QStringList &defaultReactions();

    // `pane` is the chat pane the menus open over; the composer takes reply and edit. The full
    // reaction picker and the report entry show only while `expressions` and `reports` offer
    // them; none offers nothing.
    MessageActions(Workspace &store, Composer &composer, QWidget *pane, ExpressionActions *expressions = nullptr,
                   ReportActions *reports = nullptr);

    // The non-empty groups of entries for the message, as the store has it now.
    QList<ActionGroup> actions(const Message &message);
    bool mayDelete(const Message &message) const;
    bool mayPin() const;
    // The recent reactions, then the default ones not among them.
    QStringList reactions() const;
    QuickReactions quick(const Message &message);

    // The message's entries at `position` (global), the pane's pointer entries first: a menu at
    // the pointer, or a sheet on a narrow window. Completes when it has closed.
    QCoro::Task<> show(const Message &message, QPoint position, QList<MessageAction> pointer = {}) override;
    // The message's action sheet, whatever the window's width. Completes when it has closed.
    QCoro::Task<> sheet(const Message &message) override;
    // Whether there is a full reaction picker to open, and opening it at `anchor`.
    bool offersPicker() const;
    void pickReaction(const Message &message, QWidget *anchor);
    // The reactions dialog of the message, on `emoji` when given.
    void showReactions(const Message &message, std::optional<QString> emoji);

    void react(const Message &message, const QString &emoji);
    void remove(const Message &message);
    void pin(const Message &message);
    void save(const Message &message);
    void copy(const Message &message);
    void forward(const Message &message);
    void report(const Message &message);
    void findAuthor(const Message &message);

    // The forward dialog (ours unless replaced): the chosen channel ids after a forward, none
    // when cancelled.
    std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context, const Message &message)> openForward;

private:
    bool mine(const Message &message) const;
    // The open server's expressions; none in a conversation.
    Expressions expressions() const;
    QCoro::Task<> reacting(Message message, QString emoji);
    QCoro::Task<> removing(Message message);
    QCoro::Task<> pinning(Message message);
    QCoro::Task<> saving(Message message);
    QCoro::Task<> forwarding(Message message);

    QPointer<Workspace> m_store;
    QPointer<Composer> m_composer;
    QPointer<QWidget> m_pane;
    ExpressionActions *m_expressions;
    ReportActions *m_reports;
    TaskScope m_tasks;
};

} // namespace tarvolin
