/*
 * Lets the account pick friends, name the group and create it. The picker reports through a
 * callback to refresh(), which derives from m_picked and m_busy what is shown and whether Create
 * can be pressed. create() runs as a task, holds the dialog busy while the request is pending, and
 * closes it on success or hands it back on failure.
 */
#include "ui/groups/new_group_dialog.h"

#include "ui/groups/friend_picker.h"
#include "ui/groups/group_rules.h"
#include "ui/groups/groups_metrics.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/modal_layer.h"
#include "ui/servers/dialog_parts.h"
#include "ui/settings/settings_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace groups_metrics;

NewGroupDialog::NewGroupDialog(Workspace &ws, QWidget *parent) : QDialog(parent), m_ws(ws)
{
    const L10n &l10n = L10n::of();
    QVBoxLayout *column = dialogColumn(this, l10n.newGroup(), newGroupWidth);
    m_nameLabel = sectionLabel(l10n.groupNameOptional(), this);
    column->addWidget(m_nameLabel);
    column->addSpacing(fieldGap);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(nameLimit);
    m_name->setAccessibleName(l10n.groupNameOptional());
    column->addWidget(m_name);
    // The name shows from the second pick on in the room kept for it, so that nothing below it
    // (Create among them) moves under the pointer.
    for (QWidget *kept : {static_cast<QWidget *>(m_nameLabel), static_cast<QWidget *>(m_name)}) {
        QSizePolicy policy = kept->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        kept->setSizePolicy(policy);
    }
    column->addSpacing(sectionGap);
    // The dialog passes m_picked to the picker and writes nothing to it itself; refresh() reads it
    // again at each callback. As refresh() uses m_create, set further down, the callback must not
    // run before the constructor has got that far.
    m_picker = new FriendPicker(m_ws, m_picked, {}, [this] { refresh(); }, group_rules::kNewGroupPicks, this);
    column->addWidget(m_picker);
    m_create = addDialogActions(this, column, l10n.create(), looks::filled);
    connect(m_create, &QPushButton::clicked, this, [this] {
        m_tasks.start([this] { return create(); }, QStringLiteral("groups: create"));
    });
    // Friends can come and go while the dialog is open, so the bounds are given again on each
    // store change: nobody excluded and 10 - 1 = 9 picks.
    connect(&m_ws, &Workspace::changed, this, [this] {
        if (!m_ws.isDisposed())
            m_picker->setBounds({}, group_rules::kNewGroupPicks);
    });
    // Gives the starting state, with the name hidden and Create disabled as long as nobody is
    // picked.
    refresh();
}

void NewGroupDialog::refresh()
{
    // The name stays typed when the picks drop to one, but is then not sent.
    const bool named = m_picked.size() > 1;
    m_nameLabel->setVisible(named);
    m_name->setVisible(named);
    m_create->setEnabled(!m_busy && !m_picked.isEmpty());
}

QCoro::Task<> NewGroupDialog::create()
{
    QPointer self(this);
    // Set before the first wait, so that a second click on Create cannot start another group.
    m_busy = true;
    refresh();
    // Two or more picks send the typed name, trimmed; a single pick sends an empty one, whatever
    // the hidden field still holds.
    const QString name = m_picked.size() > 1 ? m_name->text().trimmed() : QString();
    const bool made = co_await attempt(this, m_ws.conversations().createGroup(m_picked, name));
    if (!self)
        co_return;
    if (made) {
        // The dialog stays busy as it closes, so Create is not enabled again on the way out.
        accept();
        co_return;
    }
    // After a failure the picks and the name are still there, and Create can be pressed again.
    m_busy = false;
    refresh();
}

QCoro::Task<> openNewGroup(QWidget *context, Workspace &ws)
{
    if (!context)
        co_return;
    // Parented to the whole window rather than to the widget that asked, so it does not go away
    // with that widget.
    co_await showModalOnce(new NewGroupDialog(ws, context->window()));
}

} // namespace tarvolin
