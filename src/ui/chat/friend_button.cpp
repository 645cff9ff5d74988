/*
 * Turns the relationship between the signed-in account and another one into a state, then derives
 * label, width, painting and store call from that state. The caller gets the state from stateOf
 * and passes it to the rest; nothing is remembered between calls, so after a relationship changes
 * the state has to be asked for again. Width and paint use the same font, padding and icon
 * constants and must change together.
 */
#include "ui/chat/friend_button.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/account.h"
#include "state/people.h"
#include "state/workspace.h"
#include "ui/chat/chat_paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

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

// Shared by width and paint, so room for the icon is reserved exactly when one is drawn.
bool hasIcon(State state)
{
    return state == State::Add || state == State::Incoming;
}

}  // namespace

State stateOf(const Workspace &store, const QString &accountId)
{
    // Tested before the lookup, because an id without a relationship ends as Add, which would
    // offer the account a request to itself.
    if (accountId.isEmpty() || accountId == store.account().me().id)
        return State::Hidden;
    const Relationship *relationship = store.people().relationships().find(accountId);
    // A missing entry counts as None.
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
    return 2 * kPadding + (hasIcon(state) ? kIcon + kIconGap : 0)
           + QFontMetrics(labelFont()).horizontalAdvance(label(state, l10n));
}

void paint(QPainter *p, const QRect &box, State state, bool hovered, const TarvolinPalette &palette, const L10n &l10n)
{
    if (state == State::Hidden)
        return;
    QPainterPath outline;
    // The half-pixel inset centres the one pixel pen on whole pixels and keeps the stroke inside
    // the box.
    outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (hovered)
        p->fillPath(outline, palette.hover);
    p->strokePath(outline, QPen(palette.borderStrong, 1));
    int x = box.left() + kPadding;
    const QColor colour = state == State::Outgoing ? palette.textSecondary : palette.text;
    if (hasIcon(state)) {
        chat_paint::drawIcon(p, QStringLiteral("user-plus"), QRect(x, box.center().y() - kIcon / 2 + 1, kIcon, kIcon),
                             colour);
        x += kIcon + kIconGap;
    }
    p->setFont(labelFont());
    p->setPen(colour);
    // QRect::right() is the last pixel inside, hence the + 1. With an icon and a label 100 wide,
    // width gives 28 + 24 + 100 = 152; the text then starts 38 in and has 151 - 14 - 38 + 1 = 100
    // left.
    const QRect text(x, box.top(), box.right() - kPadding - x + 1, box.height());
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(label(state, l10n), Qt::ElideRight, text.width()));
}

QCoro::Task<> press(Workspace &store, State state, QString accountId, QString username)
{
    // The strings are parameters by value, so the coroutine keeps them across the await; the store
    // is a reference and has to outlive the task. Add goes by username, the other calls by account
    // id.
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

} // namespace tarvolin
