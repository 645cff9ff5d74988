/*
 * Edits one group through a modal dialog that is redrawn from the store. refresh is the single
 * place where the widgets are brought up to date: typing, picks, store changes and the start and
 * end of a request all lead there. Renaming, adding and removing go through run, which marks the
 * dialog busy around the request, while leaving is started directly. Group data is looked up by
 * channel id whenever it is needed, and once the lookup fails refresh closes the dialog.
 */
#include "ui/groups/group_dialog.h"

#include "ui/groups/friend_picker.h"
#include "ui/groups/group_parts.h"
#include "ui/groups/group_rules.h"
#include "ui/groups/groups_metrics.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/group_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/modal_layer.h"
#include "ui/servers/dialog_parts.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace groups_metrics;

GroupDialog::GroupDialog(Workspace &ws, QString channelId, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_channelId(std::move(channelId))
{
    const L10n &l10n = L10n::of();
    // May be null when the group is already gone; the dialog is still built in full, and the
    // refresh at the end then schedules its closing.
    const Conversation *found = group();
    QVBoxLayout *column = dialogColumn(this, l10n.group(), groupDialogWidth);
    column->addWidget(sectionLabel(l10n.groupNameOptional(), this));
    column->addSpacing(fieldGap);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(fieldGap);
    m_name = new QLineEdit(found ? found->name : QString(), this);
    m_name->setMaxLength(nameLimit);
    m_name->setAccessibleName(l10n.groupNameOptional());
    nameRow->addWidget(m_name, 1);
    m_save = new QPushButton(l10n.save(), this);
    setLook(m_save, looks::filled);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the name
    // field would then press one of them. The same holds for the other buttons below.
    m_save->setAutoDefault(false);
    nameRow->addWidget(m_save);
    column->addLayout(nameRow);
    column->addSpacing(sectionGap);

    m_members = new QWidget(this);
    m_memberRows = new QVBoxLayout(m_members);
    m_memberRows->setContentsMargins(0, 0, 0, 0);
    m_memberRows->setSpacing(0);
    column->addWidget(m_members);
    column->addSpacing(sectionGap);

    m_addSection = new QWidget(this);
    auto *adding = new QVBoxLayout(m_addSection);
    adding->setContentsMargins(0, 0, 0, 0);
    adding->setSpacing(fieldGap);
    adding->addWidget(new GroupLabel(l10n.addFriends(), {}, nullptr, m_addSection));
    // The empty exclusions and the limit of 0 hold until placeAddSection sets the real bounds. The
    // picker does not call back while it is being built, so refresh cannot run here before the
    // remaining buttons exist.
    m_picker = new FriendPicker(m_ws, m_picked, {}, [this] { refresh(); }, 0, m_addSection);
    adding->addWidget(m_picker);
    m_add = new QPushButton(l10n.add(), m_addSection);
    setLook(m_add, looks::filled);
    m_add->setAutoDefault(false);
    adding->addWidget(m_add, 0, Qt::AlignLeft);
    column->addWidget(m_addSection);

    column->addSpacing(sectionGap);
    auto *actions = new QHBoxLayout;
    m_leave = new QPushButton(l10n.leaveTheGroup(), this);
    setLook(m_leave, looks::borderedDanger);
    m_leave->setAutoDefault(false);
    actions->addWidget(m_leave);
    actions->addStretch(1);
    auto *close = new QPushButton(l10n.close(), this);
    close->setAutoDefault(false);
    actions->addWidget(close);
    column->addLayout(actions);

    connect(m_name, &QLineEdit::textChanged, this, &GroupDialog::refresh);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The name is captured at the click, so typing on during the request does not alter what
        // is sent.
        run([this, name = m_name->text().trimmed()] { return m_ws.conversations().renameGroup(m_channelId, name); },
            QStringLiteral("groups: rename"));
    });
    connect(m_add, &QPushButton::clicked, this, [this] { run([this] { return addPicked(); }, QStringLiteral("groups: add")); });
    connect(m_leave, &QPushButton::clicked, this, [this] {
        m_tasks.start([this] { return leave(); }, QStringLiteral("groups: leave"));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_ws, &Workspace::changed, this, &GroupDialog::refresh);
    refresh();
}

const Conversation *GroupDialog::group() const
{
    // The disposed check comes first, so a workspace that has been shut down is not asked for its
    // conversations. Callers treat both cases alike, as a group that is gone.
    return m_ws.isDisposed() ? nullptr : m_ws.conversations().find(m_channelId);
}

QString GroupDialog::countText() const
{
    // No label exists until rebuildMembers has run, which it does not if the group was missing
    // from the start.
    return m_count ? m_count->text() : QString();
}

void GroupDialog::refresh()
{
    const Conversation *found = group();
    if (!found) {
        // The account left or was taken out: nothing to show, and the dialog goes.
        if (!m_closing) {
            // The store may signal several more changes before the dialog is gone; the flag lets
            // just the first one schedule the close.
            m_closing = true;
            hide();
            // Put off to the event loop because refresh can run in the constructor, before the
            // dialog is shown, or in the middle of a signal. With the dialog as context, the call
            // is dropped if it is destroyed first.
            QTimer::singleShot(0, this, &QDialog::reject);
        }
        return;
    }
    m_name->setPlaceholderText(found->channel.name);
    const QString typed = m_name->text().trimmed();
    // Both checks use the trimmed text: for a group named "Tea", typing " Tea " offers no Save,
    // and neither does an empty field.
    m_save->setVisible(!typed.isEmpty() && typed != found->name);
    m_save->setEnabled(!m_busy);
    rebuildMembers(*found);
    placeAddSection(*found);
    m_leave->setEnabled(!m_busy);
}

void GroupDialog::rebuildMembers(const Conversation &group)
{
    while (QLayoutItem *item = m_memberRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();   // its own button may have led here
        }
        delete item;
    }
    // The buttons in this list sit in the rows just scheduled for deletion, so the pointers must
    // not outlive this call.
    m_removes.clear();
    // The old count label was the first item of the same layout and went with the rows, so m_count
    // has to be set anew on each rebuild.
    m_count = new GroupLabel(L10n::of().groupMemberCount(QString::number(group.members.size())), {}, nullptr,
                             m_members);
    m_memberRows->addWidget(m_count);
    const QString me = m_ws.account().me().id;
    const bool owns = group_rules::isOwner(group, me);
    for (const Member &member : group.members) {
        auto *row = new QWidget(m_members);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, rowPaddingY, 0, rowPaddingY);
        line->setSpacing(ownerGap);
        addMemberFace(line, m_ws, member, group_rules::isOwner(group, member.accountId.text()), row);
        line->addStretch(1);
        if (owns && member.accountId != me) {
            // Stays empty while a request runs, so the button is given no second removal to start.
            std::function<void()> remove;
            if (!m_busy) {
                remove = [this, id = member.accountId.text()] {
                    run([this, id] { return m_ws.conversations().removeFromGroup(m_channelId, id); },
                        QStringLiteral("groups: remove"));
                };
            }
            auto *button = new IconAction(QStringLiteral("close"), L10n::of().removeFromTheGroup(), remove, {}, false, row);
            button->setProperty("accountId", member.accountId.text());
            line->addWidget(button);
            m_removes.append(button);
        }
        m_memberRows->addWidget(row);
    }
}

void GroupDialog::placeAddSection(const Conversation &group)
{
    const int free = group_rules::freePlaces(group.members.size());
    m_addSection->setVisible(free > 0);
    if (free == 0)
        return;
    QSet<QString> members;
    for (const Member &member : group.members)
        members.insert(member.accountId.text());
    // With three places free, at most three friends can be ticked. setBounds does not call the
    // picker's callback, which would lead back into refresh.
    m_picker->setBounds(std::move(members), free);
    m_add->setVisible(!m_picked.isEmpty());
    m_add->setEnabled(!m_busy);
}

void GroupDialog::run(Action action, QString what)
{
    // The lambda refers to this call's own parameter, so it relies on start invoking it before run
    // returns.
    m_tasks.start([&] { return running(std::move(action)); }, std::move(what));
}

QCoro::Task<> GroupDialog::running(Action action)
{
    QPointer self(this);
    // Set before refresh, which then disables Save, Add and Leave and empties the remove actions.
    // That is what keeps requests from overlapping; run itself does not test the flag.
    m_busy = true;
    refresh();
    co_await attempt(this, action());
    // The dialog can be destroyed during the wait, after which no member may be touched.
    if (!self)
        co_return;
    m_busy = false;
    refresh();
}

// One at a time in the order picked; a failure leaves the failed one and those after it picked,
// so that "Add" can be pressed again, while those added stay in the group.
QCoro::Task<> GroupDialog::addPicked()
{
    QPointer self(this);
    // A copy, because the loop removes from m_picked and the boxes can still be ticked meanwhile.
    // A friend ticked during the run stays picked for the next press.
    const QStringList picked = m_picked;
    for (const QString &accountId : picked) {
        co_await m_ws.conversations().addToGroup(m_channelId, accountId);
        if (!self)
            co_return;
        m_picked.removeAll(accountId);
    }
}

QCoro::Task<> GroupDialog::leave()
{
    // The store drops the group at once; the dialog then closes by itself.
    co_await leaveGroup(this, m_ws, m_channelId);
}

QCoro::Task<> openGroup(QWidget *context, Workspace &ws, QString channelId)
{
    // Tested before the dialog is made, since its parent is the context's window.
    if (!context)
        co_return;
    co_await showModalOnce(new GroupDialog(ws, std::move(channelId), context->window()));
}

} // namespace tarvolin
