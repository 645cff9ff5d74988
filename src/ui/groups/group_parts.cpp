/*
 * Supplies the shared pieces of group rows and the flow for leaving a group. A row's face is put
 * together in the caller's layout, with its status dot taken from memberStatus(). Leaving is a
 * coroutine that asks first, then checks that the widget and the store still exist before it sends
 * anything.
 */
#include "ui/groups/group_parts.h"

#include "ui/groups/groups_metrics.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/confirm.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace tarvolin {

using namespace groups_metrics;

PresenceStatus memberStatus(const Workspace &ws, const Member &member)
{
    const QString id = member.accountId.text();
    return id == ws.account().me().id ? ws.account().me().status : ws.people().statusOf(id);
}

void addMemberFace(QHBoxLayout *row, const Workspace &ws, const Member &member, bool owner, QWidget *parent)
{
    row->addWidget(new Avatar(AvatarLook{.name = member.displayName,
                                         .picture = member.avatarUrl.value_or(QString()),
                                         .size = memberAvatar,
                                         .status = memberStatus(ws, member)},
                              parent));
    // The layout puts its own spacing between avatar and name as well, so the spacer adds just the
    // difference. With a row spacing of 4 it is 6, which makes the 10 of memberTextGap.
    row->addSpacing(memberTextGap - row->spacing());
    row->addWidget(new ElidedLabel(member.displayName, memberName, &TarvolinPalette::text, parent), 0);
    if (owner) {
        auto *mark = new ThemedIcon(QStringLiteral("owner"), ownerIcon, &TarvolinPalette::warning, parent);
        mark->setToolTip(L10n::of().groupOwner());
        row->addWidget(mark);
    }
}

void fillRowHover(QWidget *row)
{
    QPainter p(row);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(TarvolinTheme::paletteOf(row).hover);
    p.drawRoundedRect(row->rect(), memberRowRadius, memberRowRadius);
}

QCoro::Task<bool> leaveGroup(QWidget *context, Workspace &ws, QString channelId)
{
    const Conversation *group = ws.conversations().find(channelId);
    if (!group || !context)
        co_return false;
    // The dialog suspends the coroutine, and widget or store may be destroyed meanwhile. After it
    // the code goes through these pointers, not through ws or the group pointer found above.
    QPointer<QWidget> self(context);
    QPointer<Workspace> store(&ws);
    const L10n &l10n = L10n::of();
    const bool sure = co_await confirm(context, l10n.leaveTheGroup(), l10n.youWillLeaveTheGroup(group->channel.name),
                                       l10n.leave());
    if (!sure || !self || !store || store->isDisposed())
        co_return false;
    const QString me = store->account().me().id;
    // The result is that of the request, so a failed one completes with false, like a refusal.
    co_return co_await attempt(context, store->conversations().removeFromGroup(channelId, me));
}

} // namespace tarvolin
