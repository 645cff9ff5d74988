/*
 * Builds one friend's line in the invite list: avatar, name over status, and at the end a sent
 * mark, a button or nothing. That choice is made once, in the constructor, from the friend entry
 * and the flags, while hovering is followed by repainting alone.
 */
#include "ui/voice_panels/friend_row.h"

#include "ui/voice_panels/tap_area.h"
#include "ui/voice_panels/voice_panels_metrics.h"

#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/formatters.h"
#include "ui/common/themed_icon.h"

#include "design_system/looks.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/workspace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace voice_panels_metrics;

FriendRow::FriendRow(const Workspace &workspace, const InviteFriend &friendEntry, Flags flags,
                     std::function<void()> onInvite, QWidget *parent)
    : QWidget(parent), m_accountId(friendEntry.member.accountId.text())
{
    const L10n &l10n = L10n::of();
    const Member &member = friendEntry.member;
    setMinimumHeight(friendRowMinHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(panelSpacing, 4, panelSpacing, 4);
    row->setSpacing(panelSpacing + 2);
    row->addWidget(new Avatar({.name = member.displayName, .picture = member.avatarUrl.value_or(QString()),
                               .size = friendAvatar}, this));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(new ElidedLabel(member.displayName, tokens::labelLarge.withWeight(tokens::medium),
                                     &TarvolinPalette::text, this));
    // Someone in the channel gets that notice in place of name and status; others read like "@user
    // · online", with the status word in lower case.
    const QString status = friendEntry.inChannel
                               ? l10n.alreadyInTheChannel()
                               : u'@' + member.username + QStringLiteral(" · ")
                                     + statusName(l10n, workspace.people().statusOf(member.accountId.text())).toLower();
    lines->addWidget(new ElidedLabel(status, tokens::labelMedium,
                                     friendEntry.inChannel ? &TarvolinPalette::successText : &TarvolinPalette::textMuted, this));
    // The lines take all spare width, which pushes the mark or the button to the far end.
    row->addLayout(lines, 1);
    // Being in the channel outranks both flags: no mark and no button are added.
    if (friendEntry.inChannel)
        return;
    // Sent outranks busy, so an invite already sent keeps its mark while another is under way.
    if (flags.sent) {
        row->addWidget(new ThemedIcon(QStringLiteral("check"), tileStopIcon, &TarvolinPalette::successText, this));
        row->addWidget(new ElidedLabel(l10n.sent(), tokens::labelLarge.withWeight(tokens::medium),
                                       &TarvolinPalette::successText, this));
        return;
    }
    m_invite = new QPushButton(l10n.inviteFriend(), this);
    setLook(m_invite, looks::outlined);
    // The row's own button height, below the outlined look's least one: the sheet says so, and
    // the style keeps it.
    m_invite->setStyleSheet(QStringLiteral("min-height: 0"));
    m_invite->setFixedHeight(flags.narrow ? narrowInviteButtonHeight : inviteButtonHeight);
    // While busy the button stays in place but takes no clicks, so the row keeps its layout.
    m_invite->setEnabled(!flags.busy);
    // The callback is called without a test, so a row that offers the button needs a filled one.
    // The lambda owns it and drops the checked flag of the signal.
    connect(m_invite, &QPushButton::clicked, this, [onInvite = std::move(onInvite)] { onInvite(); });
    row->addWidget(m_invite);
}

void FriendRow::enterEvent(QEnterEvent *event)
{
    // The flag only records the pointer; paintEvent() reads it, so each change asks for a repaint.
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void FriendRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void FriendRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    // A widget paints before its children, so the fill lies beneath avatar, text and button.
    paintHoverFill(this);
}

} // namespace tarvolin
