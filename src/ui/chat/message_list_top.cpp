// The parts of the message list that stand apart from message tiles: the friend button of a
// direct conversation's start block and the conversation's play invite, whether it stands at
// the top or after a message.
#include "ui/chat/message_list_view.h"

#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/people.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/confirm.h"
#include "ui/menus/show_actions.h"


namespace tarvolin {

std::optional<ListTop::Part> MessageListView::topPartAt(QPoint point) const
{
    for (const MessageListLayout::Placed &placed : place()) {
        if (placed.item == 0)
            return m_top.partAt(point - QPoint(0, placed.y), viewport()->width(),
                                m_store.messages().hasMore(m_channelId));
    }
    return std::nullopt;
}

void MessageListView::setInvite(std::optional<InviteCard::Facts> invite)
{
    const bool same = invite && m_invite ? invite->sameAs(*m_invite) : !invite && !m_invite;
    if (same)
        return;
    // The rows that held the card and that will hold it are laid out again.
    for (const std::optional<InviteCard::Facts> *facts : {&m_invite, &invite}) {
        if (*facts && (*facts)->invite.afterId)
            dropTile(m_store.messages().rowOf(m_channelId, *(*facts)->invite.afterId));
    }
    m_invite = invite;
    m_top.setInvite(invite && !invite->invite.afterId ? invite : std::nullopt);
    settle();
}

void MessageListView::activateTop(const ListTop::Part &part)
{
    switch (part.kind) {
    case ListTop::Part::Kind::FriendButton: {
        // The button changes when the store tells of the new relationship; a failure toasts.
        const StartBlock &block = m_top.block();
        m_tasks.start(
            [&] {
                return attempt(this, friend_button::press(m_store, block.friendState,
                                                          block.personId, block.personUsername));
            },
            QStringLiteral("chat: friend button"));
        return;
    }
    case ListTop::Part::Kind::Invite:
        if (part.action == InviteCard::Action::More)
            inviteMenu(QCursor::pos());
        else
            activateInvite(part.action);
        return;
    }
}

void MessageListView::activateInvite(InviteCard::Action action)
{
    if (!m_invite)
        return;
    const InviteCard::Facts facts = *m_invite;
    // The invite as the store holds it now; the card may show an older document's.
    const std::shared_ptr<HeldInvite> held = m_store.partners().inviteIn(facts.invite.channelId);
    if (!held || held->invite().id != facts.invite.id)
        return;
    auto answer = [this, held](InviteState state) {
        // A failure marks the invite; its card says so and keeps the buttons.
        m_tasks.start([&] { return held->set(state); }, QStringLiteral("chat: play invite"));
    };
    switch (action) {
    case InviteCard::Action::Profile:
        Q_EMIT personAsked(facts.invite.fromId);
        return;
    case InviteCard::Action::Accept:
        return answer(InviteState::Accepted);
    case InviteCard::Action::Decline:
        return answer(InviteState::Declined);
    case InviteCard::Action::Cancel:
        return answer(InviteState::Cancelled);
    case InviteCard::Action::More:
        return;
    case InviteCard::Action::End: {
        auto finish = [](QPointer<MessageListView> self, std::shared_ptr<HeldInvite> invite,
                         InviteCard::Facts ended) -> QCoro::Task<> {
            const L10n &l10n = L10n::of();
            // Between friends the meeting's messages stay, so nothing needs confirming.
            if (!ended.friends) {
                const QString body =
                    l10n.youAnd() + ended.otherName
                    + l10n.areNotFriendsSoThis();
                const bool sure = co_await confirm(self, l10n.endTheMeeting(), body,
                                                   l10n.endMeeting());
                if (!sure || !self)
                    co_return;
            }
            co_await invite->set(InviteState::Finished);
        };
        m_tasks.start([&] { return finish(QPointer(this), held, facts); },
                      QStringLiteral("chat: end a meeting"));
        return;
    }
    }
}

void MessageListView::inviteMenu(QPoint global)
{
    if (!m_invite)
        return;
    const QString other = m_invite->otherId;
    const L10n &l10n = L10n::of();
    QPointer self(this);
    // Blocking takes effect at once: the card's status follows the relationship.
    ActionGroup group{{.icon = QStringLiteral("block"),
                       .label = l10n.block(),
                       .action = [self, other] {
                           if (self)
                               self->m_tasks.start(
                                   [&] { return self->m_store.people().setRelationship(other, RelationshipKind::Blocked); },
                                   QStringLiteral("chat: block"));
                       },
                       .danger = true}};
    if (m_offersReport) {
        group.append({.icon = QStringLiteral("report"),
                      .label = l10n.report(),
                      .action = [self, other] {
                          if (self)
                              Q_EMIT self->reportAsked(other);
                      },
                      .danger = true});
    }
    m_tasks.start([&] { return showActionMenu(this, global, {group}); }, QStringLiteral("chat: invite menu"));
}

} // namespace tarvolin
