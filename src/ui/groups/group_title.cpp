/*
 * Shows a group's icon and name and lets both be changed in place. The name is a label that gives
 * way to a line edit; m_editing tells which of the two is in use, and an event filter on both
 * turns clicks, keys and loss of focus into edit(), save() or stopEditing(). Renames and icon
 * uploads run as tasks against the store, and the title is redrawn from the store's state in
 * refresh(), which runs on each change it announces.
 */
#include "ui/groups/group_title.h"

#include "ui/groups/groups_metrics.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/pictures/fit_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace tarvolin {

using namespace groups_metrics;

GroupTitle::GroupTitle(Workspace &ws, QString channelId, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_channelId(std::move(channelId))
{
    const L10n &l10n = L10n::of();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(titleGap);
    m_icon = new QToolButton(this);
    m_icon->setAutoRaise(true);
    m_icon->setFixedSize(titleIcon, titleIcon);
    m_icon->setCursor(Qt::PointingHandCursor);
    m_icon->setToolTip(L10n::of().changeTheGroupIcon());
    m_icon->setAccessibleName(l10n.changeTheGroupIcon());
    connect(m_icon, &QToolButton::clicked, this, [this] {
        m_tasks.start([this] { return changeIcon(); }, QStringLiteral("groups: icon"));
    });
    row->addWidget(m_icon);
    m_name = new ElidedLabel(QString(), titleName, &TarvolinPalette::text, this);
    m_name->setToolTip(L10n::of().clickToRename());
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setFocusPolicy(Qt::StrongFocus);
    m_name->setAccessibleName(l10n.clickToRename());
    // The label has no click signal to connect to, so its presses and keys are caught in
    // eventFilter().
    m_name->installEventFilter(this);
    row->addWidget(m_name, 1);
    m_field = new QLineEdit(this);
    m_field->setFixedWidth(titleFieldWidth);
    m_field->setMaxLength(nameLimit);
    m_field->setFont(TarvolinTheme::font(titleName));
    m_field->hide();
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, &GroupTitle::save);
    row->addWidget(m_field);
    connect(&m_ws, &Workspace::changed, this, &GroupTitle::refresh);
    refresh();
}

// Leaves the field's text alone, so a store change that arrives during a rename does not overwrite
// what is being typed. When the store is disposed or the group is gone, the last title stays.
void GroupTitle::refresh()
{
    const Conversation *group = m_ws.isDisposed() ? nullptr : m_ws.conversations().find(m_channelId);
    if (!group)
        return;
    const AvatarLook look{.name = group->channel.name,
                          .picture = group->iconUrl.value_or(QString()),
                          .size = titleIcon,
                          .roundedSquare = true};
    // The store's signal also comes for changes that have nothing to do with this group, so the
    // avatar is built anew just when its name or picture differs.
    if (!m_face || m_face->look().name != look.name || m_face->look().picture != look.picture) {
        delete m_face;
        m_face = new Avatar(look, m_icon);
        // The avatar lies on top of the button; without this it would take the clicks meant for
        // the button.
        m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_face->show();
    }
    m_icon->setEnabled(!m_uploading);
    m_name->setText(group->channel.name);
    m_field->setPlaceholderText(group->channel.name);
}

void GroupTitle::edit()
{
    const Conversation *group = m_ws.conversations().find(m_channelId);
    if (!group || m_editing)
        return;
    // The field starts from the group's own name, while the label and the placeholder show the
    // channel's name. If the own name is empty, the placeholder still tells what the group is
    // called.
    m_field->setText(group->name);
    m_editing = true;
    m_name->hide();
    m_field->show();
    m_field->setFocus();
}

void GroupTitle::stopEditing()
{
    // Cleared before the field is hidden, because hiding a focused field makes it lose focus. The
    // filter would take that for a click outside and call save(), so Escape would store the text
    // it should drop.
    m_editing = false;
    m_field->hide();
    m_name->show();
}

void GroupTitle::save()
{
    // Return and the loss of focus can both lead here for one edit; the second call finds the
    // editing over and sends nothing.
    if (!m_editing)
        return;
    const QString name = m_field->text().trimmed();
    stopEditing();
    const Conversation *group = m_ws.conversations().find(m_channelId);
    // An emptied field sends the empty name; an unchanged one sends nothing.
    if (!group || name == group->name)
        return;
    m_tasks.start([this, name] { return attempt(this, m_ws.conversations().renameGroup(m_channelId, name)); },
                  QStringLiteral("groups: rename"));
}

bool GroupTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name) {
        const bool tapped = event->type() == QEvent::MouseButtonPress
                            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        const bool keyed = event->type() == QEvent::KeyPress
                           && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                               || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        if (tapped || keyed) {
            // The event is used up here, so the label does not handle the press or key as well.
            edit();
            return true;
        }
    } else if (watched == m_field && m_editing) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            stopEditing();
            return true;
        }
        // Not swallowed: the field needs its own FocusOut to finish losing the focus.
        if (event->type() == QEvent::FocusOut)
            save();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> GroupTitle::changeIcon()
{
    if (m_uploading)
        co_return;
    // The title can be destroyed while the picker or the upload is pending, for instance when
    // another chat is opened, so each wait is followed by a check before members are touched.
    QPointer self(this);
    std::optional<Fitted> picked = co_await pickFitted(this, FitKind::GroupIcon);
    if (!self || !picked)
        co_return;
    // Set once a picture has been chosen, so cancelling the picker leaves nothing to undo. The
    // refresh() that follows disables the button until the upload ends.
    m_uploading = true;
    refresh();
    QByteArray bytes = std::move(picked->bytes);
    const Crop crop = picked->crop;
    co_await attempt(this, m_ws.conversations().setGroupIcon(m_channelId, std::move(bytes), crop));
    if (!self)
        co_return;
    // Reached whether the upload succeeded or failed, so the button comes back in both cases.
    m_uploading = false;
    refresh();
}

} // namespace tarvolin
