// RelationRow: one relationship on the friends page: avatar, name and username, the line its kind
// gives and the actions of that kind. A friend's row opens the conversation on a click.
#pragma once

#include "api/models/presence.h"
#include "api/models/relationship.h"
#include "api/task_scope.h"
#include "ui/menus/message_action.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class IconAction;
class L10n;
class Workspace;

// What a row says, so that an unrelated store change keeps the rows as they are.
struct RelationRowLook
{
    QString accountId;
    QString name;
    QString username;
    QString picture;
    RelationshipKind kind = RelationshipKind::None;
    std::optional<PresenceStatus> status;   // friends only
    QString line;
    QString live;   // a friend streaming now: the live line in place of `line`; empty otherwise

    static RelationRowLook of(const L10n &l10n, const Workspace &workspace, const Relationship &relationship);
    bool operator==(const RelationRowLook &) const = default;
};

class RelationRow : public QWidget
{
    Q_OBJECT

public:
    enum class Action { Accept, Decline, Cancel, Unblock, Message, Remove, Block, Profile };

    RelationRow(const RelationRowLook &look, std::function<void(Action)> act, QWidget *parent = nullptr);

    const RelationRowLook &look() const { return m_look; }
    // The icon actions at the end, in order; the menu's items come through menu().
    QList<IconAction *> actions() const { return m_actions; }
    QWidget *unblockButton() const { return m_unblock; }
    // The items of a friend's menu: "Remove friend", "Block".
    QList<MessageAction> menuActions() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    IconAction *addAction(const QString &icon, const QString &tooltip, QColor colour, Action action);

    RelationRowLook m_look;
    std::function<void(Action)> m_act;
    QList<IconAction *> m_actions;
    QWidget *m_unblock = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
