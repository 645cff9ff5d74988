/*
 * Decides from the store which friendship action fits an account, then labels, measures, draws and
 * runs that action. stateOf() gives the state, and label(), width(), paint() and press() take it
 * as an argument, so a caller can keep one state for all of them. FriendButton keeps it in
 * refresh(), which runs at construction, on relationship news, on a theme or language change and
 * when the store is destroyed; a click carries out the kept state.
 */
#include "ui/common/friend_button.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/chat_paint.h"
#include "ui/common/theme_change.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>

namespace tarvolin {

namespace friend_button {

namespace {

constexpr int kPadding = 14;
constexpr int kIcon = 16;
constexpr int kIconGap = 8;

QFont labelFont()
{
    return TarvolinTheme::font({14, 1.35, 600});
}

bool hasIcon(State state)
{
    return state == State::Add || state == State::Incoming;
}

}  // namespace

State stateOf(const Workspace &store, const QString &accountId)
{
    // An empty id names nobody to befriend, so it is settled before the store is searched for a
    // relationship.
    if (accountId.isEmpty() || accountId == store.account().me().id)
        return State::Hidden;
    const Relationship *relationship = store.people().relationships().find(accountId);
    // An account the store has no relationship for counts as None, which ends in Add.
    switch (relationship ? relationship->kind : RelationshipKind::None) {
    case RelationshipKind::Friend:
    case RelationshipKind::Blocked:
        return State::Hidden;
    case RelationshipKind::Outgoing:
        return State::Outgoing;
    case RelationshipKind::Incoming:
        return State::Incoming;
    case RelationshipKind::None:
        break;
    }
    return State::Add;
}

QString label(State state, const L10n &l10n)
{
    switch (state) {
    case State::Hidden:
        break;
    case State::Add:
        return l10n.addAFriend();
    case State::Incoming:
        return l10n.wantsToBeFriends() + QStringLiteral(" · ")
               + l10n.accept();
    case State::Outgoing:
        return l10n.requestSentCancel();
    }
    return {};
}

int width(State state, const L10n &l10n)
{
    if (state == State::Hidden)
        return 0;
    // Has to match what paint() lays out: with an icon that is 14 + 16 + 8 + label + 14, which
    // leaves the label exactly its own advance.
    return 2 * kPadding + (hasIcon(state) ? kIcon + kIconGap : 0)
           + QFontMetrics(labelFont()).horizontalAdvance(label(state, l10n));
}

void paint(QPainter *p, const QRect &box, State state, bool hovered, const TarvolinPalette &palette, const L10n &l10n)
{
    if (state == State::Hidden)
        return;
    QPainterPath outline;
    // Half a pixel in on each side, so that the one pixel line covers whole pixels inside the box.
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (hovered)
        p->fillPath(outline, palette.hover);
    p->strokePath(outline, QPen(palette.borderStrong, 1));
    int x = box.left() + kPadding;
    const QColor colour = state == State::Outgoing ? palette.textSecondary : palette.text;
    if (hasIcon(state)) {
        // In a box 32 high at y 0 the centre is 15, so the icon starts at 15 - 8 + 1 = 8 and has 8
        // pixels above and below.
        chat_paint::drawIcon(p, QStringLiteral("user-plus"), QRect(x, box.center().y() - kIcon / 2 + 1, kIcon, kIcon),
                             colour);
        x += kIcon + kIconGap;
    }
    p->setFont(labelFont());
    p->setPen(colour);
    // QRect::right() is the last pixel inside the box, hence the + 1: in a box from 0 to 199 with
    // an icon, x is 38 and the text gets 199 - 14 - 38 + 1 = 148.
    const QRect text(x, box.top(), box.right() - kPadding - x + 1, box.height());
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(label(state, l10n), Qt::ElideRight, text.width()));
}

// The strings come by value, so the coroutine's frame keeps them while it waits. A request goes
// out by username; accepting and withdrawing go by account id.
QCoro::Task<> press(Workspace &store, State state, QString accountId, QString username)
{
    People &people = store.people();
    switch (state) {
    case State::Hidden:
        co_return;
    case State::Add:
        co_await people.addFriend(username);
        co_return;
    case State::Incoming:
        co_await people.setRelationship(accountId, RelationshipKind::Friend);
        co_return;
    case State::Outgoing:
        co_await people.removeRelationship(accountId);
        co_return;
    }
}

}  // namespace friend_button

FriendButton::FriendButton(Workspace &workspace, Member member, QWidget *parent)
    : QPushButton(parent), m_ws(&workspace), m_member(std::move(member))
{
    setLook(this, looks::outlined);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_ws)
            return;
        const friend_button::State state = m_state;
        m_tasks.start([&] { return attempt(this, friend_button::press(*m_ws, state, m_member.accountId.text(), m_member.username)); },
                      QStringLiteral("friends: friend button"));
    });
    // Only a relationship changes what it offers; the rest of the store's news passes it by.
    connect(&workspace.people(), &People::relationshipsChanged, this, &FriendButton::refresh);
    // A card can outlive the account's store by a moment: the button then offers nothing.
    connect(&workspace, &QObject::destroyed, this, &FriendButton::refresh);
    refresh();
}

void FriendButton::refresh()
{
    using friend_button::State;
    // setPalette() below sends its change event before it returns; the flag keeps changeEvent()
    // from entering refresh() again, and is put back on leaving.
    const QScopedValueRollback refreshing(m_refreshing, true);
    // `m_ws` is already null when the store's destroyed signal arrives, so that call ends in
    // Hidden, as it does for a store that is disposed but still exists.
    m_state = m_ws && !m_ws->isDisposed() ? friend_button::stateOf(*m_ws, m_member.accountId.text()) : State::Hidden;
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool sent = m_state == State::Outgoing;
    setText(friend_button::label(m_state, L10n::of()));
    TarvolinIcon::setLeadingIcon(this,
                                 m_state == State::Add || m_state == State::Incoming
                                     ? TarvolinIcon::icon(QStringLiteral("user-plus"), palette.text)
                                     : QIcon(),
                                 friend_button::kIcon);
    // The request already sent reads as secondary.
    QPalette colours = this->palette();
    colours.setColor(QPalette::ButtonText, sent ? palette.textSecondary : palette.text);
    setPalette(colours);
    setVisible(m_state != State::Hidden);
}

void FriendButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Its own palette change comes back here: only the theme's and the language's are news.
    if (!m_refreshing && (isThemeChange(event) || event->type() == QEvent::LanguageChange))
        refresh();
}

} // namespace tarvolin
