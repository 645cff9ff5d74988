// Everything a user can do to one message from its menu at the pointer or its sheet: the entries
// in their groups (own and others' messages differ, permissions decide pin and delete), the
// quick-reaction row, and the actions behind them through the store and the composer.
#pragma once

#include "api/models/expressions.h"
#include "api/models/member.h"
#include "api/models/message.h"
#include "api/task_scope.h"
#include "ui/menus/message_action.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class Composer;
class Workspace;

class MessageActions : public QObject
{
    Q_OBJECT

public:
    // The reactions offered first, in this order.
    static const QStringList &defaultReactions();

    // `pane` is the chat pane the menus open over; the composer takes reply and edit.
    MessageActions(Workspace &store, Composer &composer, QWidget *pane);

    // The non-empty groups of entries for the message, as the store has it now.
    QList<ActionGroup> actions(const Message &message);
    bool mayDelete(const Message &message) const;
    bool mayPin() const;
    // The recent reactions, then the default ones not among them.
    QStringList reactions() const;
    QuickReactions quick(const Message &message);

    // The message's entries at `position` (global), the pane's pointer entries first: a menu at
    // the pointer, or a sheet on a narrow window. Completes when it has closed.
    QCoro::Task<> show(const Message &message, QPoint position, QList<MessageAction> pointer = {});
    // The message's action sheet, whatever the window's width. Completes when it has closed.
    QCoro::Task<> sheet(const Message &message);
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

    // What the entries open; the reactions list and the search are ours unless replaced, the
    // report dialog and the full reaction picker do nothing until set.
    std::function<void(const Message &message)> openReactions;
    std::function<void(const Message &message)> openReport;   // kind "message", channel and id
    std::function<void(const Member &author)> openSearch;
    std::function<void(const Message &message, QWidget *anchor)> pickReaction;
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
    TaskScope m_tasks;
};
