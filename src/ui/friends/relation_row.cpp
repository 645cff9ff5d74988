/*
 * Turns a relationship into a row in two steps. RelationRowLook::of reads the store and gives a
 * plain value that can be compared; the RelationRow constructor builds its widgets from that value
 * alone and never goes back to the store. The row changes nothing itself: clicks on it, its
 * avatar, its buttons and its menu items reach the owner as an Action through one callback. There
 * is no way to update a row in place, so a different look needs a new row.
 */
#include "ui/friends/relation_row.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/formatters.h"
#include "ui/common/icon_action.h"
#include "ui/friends/friends_metrics.h"
#include "ui/games/live_views.h"
#include "ui/menus/show_actions.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace friends_metrics;

namespace {

QString lineOf(const L10n &l10n, const Workspace &workspace, const Relationship &relationship)
{
    const Member &member = relationship.member;
    // Requests and blocked accounts have a line that does not depend on presence. The other kinds
    // leave the switch and take theirs from the presence below.
    switch (relationship.kind) {
    case RelationshipKind::Incoming:
        return l10n.wantsToBeFriends();
    case RelationshipKind::Outgoing:
        return l10n.requestSent();
    case RelationshipKind::Blocked:
        return u'@' + member.username;
    case RelationshipKind::Friend:
    case RelationshipKind::None:
        break;
    }
    const People &people = workspace.people();
    const PresenceStatus status = people.statusOf(member.accountId.text());
    const std::optional<Presence> presence = people.presence(member.accountId.text());
    // Without a presence the status name stands alone; with one, its own line comes first and the
    // status name fills in when it has none.
    if (!presence)
        return statusName(l10n, status);
    return presenceLine(l10n, presence).value_or(statusName(l10n, status));
}

} // namespace

RelationRowLook RelationRowLook::of(const L10n &l10n, const Workspace &workspace, const Relationship &relationship)
{
    const Member &member = relationship.member;
    RelationRowLook look{.accountId = member.accountId.text(),
                       .name = member.displayName,
                       .username = member.username,
                       .picture = member.avatarUrl.value_or(QString()),
                       .kind = relationship.kind,
                       .line = lineOf(l10n, workspace, relationship)};
    // The other kinds keep an empty status, so nothing about the presence of someone who is not a
    // friend reaches the avatar.
    if (relationship.kind == RelationshipKind::Friend) {
        look.status = workspace.people().statusOf(member.accountId.text());
        // A stream running now tells more than any status.
        const std::optional<Presence> presence = workspace.people().presence(member.accountId.text());
        // The status was set just above, so the comparison is with a real value. `line` stays
        // filled as well; the row prefers `live` when it is not empty.
        if (presence && presence->extras().stream && look.status != PresenceStatus::Offline)
            look.live = live_views::liveText(*presence->extras().stream);
    }
    return look;
}

RelationRow::RelationRow(const RelationRowLook &look, std::function<void(Action)> act, QWidget *parent)
    : QWidget(parent), m_look(look), m_act(std::move(act))
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent needs for its
    // hover background.
    setAttribute(Qt::WA_Hover);
    // Reads out the same line the row shows, as in "Name. Request sent".
    setAccessibleName(look.name + QStringLiteral(". ") + (look.live.isEmpty() ? look.line : look.live));
    // Only a friend's row answers a click on its body, so the others keep the ordinary cursor.
    if (look.kind == RelationshipKind::Friend)
        setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, rowPaddingY);
    row->setSpacing(rowGap);
    auto *avatar = new Avatar({.name = look.name, .picture = look.picture, .size = rowAvatar, .status = look.status},
                              this);
    avatar->setCursor(Qt::PointingHandCursor);
    // The row sees the avatar's events before the avatar does; eventFilter turns a click there
    // into Profile for every kind of row.
    avatar->installEventFilter(this);
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *names = new QHBoxLayout;
    names->setSpacing(0);
    auto *name = new ElidedLabel(look.name, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text,
                                 this);
    names->addWidget(name);
    auto *username = new ElidedLabel(QStringLiteral("  @") + look.username, tokens::bodySmall,
                                     &TarvolinPalette::textSecondary, this);
    // The username takes the width left over, so the display name stands directly before it.
    names->addWidget(username, 1);
    texts->addLayout(names);
    if (!look.live.isEmpty())
        texts->addWidget(new LiveLine(look.live, 13, this));
    else
        texts->addWidget(new ElidedLabel(look.line, tokens::bodySmall, &TarvolinPalette::textSecondary, this));
    row->addLayout(texts, 1);

    // addAction appends to the end of the row's layout, so this has to follow the avatar and the
    // texts. The order of the calls is the order on screen and in actions().
    switch (look.kind) {
    case RelationshipKind::Incoming:
        addAction(QStringLiteral("check"), l10n.accept(), palette.successText, Action::Accept);
        addAction(QStringLiteral("close"), l10n.decline(), palette.danger, Action::Decline);
        break;
    case RelationshipKind::Outgoing:
        addAction(QStringLiteral("close"), l10n.cancelTheRequest(), {}, Action::Cancel);
        break;
    case RelationshipKind::Blocked: {
        auto *unblock = new QPushButton(l10n.memberUnblock(), this);
        connect(unblock, &QPushButton::clicked, this, [this] { m_act(Action::Unblock); });
        row->addWidget(unblock, 0, Qt::AlignVCenter);
        // A text button, not an icon action, so it is kept apart from m_actions.
        m_unblock = unblock;
        break;
    }
    case RelationshipKind::Friend: {
        addAction(QStringLiteral("chat"), l10n.message(), {}, Action::Message);
        IconAction *more = addAction(QStringLiteral("more"), l10n.more(), {}, Action::Profile);
        // The menu opens under its button instead of the profile.
        disconnect(more, nullptr, this, nullptr);
        connect(more, &QToolButton::clicked, this, [this, more] {
            // The button's lower left corner in screen coordinates, which is where the menu is
            // placed.
            const QPoint at = more->mapToGlobal(QPoint(0, more->height()));
            m_tasks.start([&] { return showActionMenu(this, at, {menuActions()}); },
                          QStringLiteral("friends: menu"));
        });
        break;
    }
    case RelationshipKind::None:
        break;
    }
}

IconAction *RelationRow::addAction(const QString &icon, const QString &tooltip, QColor colour, Action action)
{
    auto *button = new IconAction(icon, tooltip, [this, action] { m_act(action); }, colour, false, this);
    // The cast holds because the constructor sets a QHBoxLayout before its first call here;
    // nothing else may become the row's layout.
    static_cast<QHBoxLayout *>(layout())->addWidget(button, 0, Qt::AlignVCenter);
    m_actions << button;
    return button;
}

QList<MessageAction> RelationRow::menuActions() const
{
    const L10n &l10n = L10n::of();
    // The items carry their own copy of the callback and not `this`, so they do not depend on the
    // row still being there when one is chosen; the page may have rebuilt its rows while the menu
    // was open.
    const std::function<void(Action)> act = m_act;
    return {{.icon = QStringLiteral("minus"), .label = l10n.memberUnfriend(), .action = [act] { act(Action::Remove); }},
            {.icon = QStringLiteral("block"), .label = l10n.block(), .action = [act] { act(Action::Block); },
             .danger = true}};
}

bool RelationRow::eventFilter(QObject *watched, QEvent *event)
{
    // The avatar opens the profile card, never the conversation.
    if (event->type() == QEvent::MouseButtonRelease) {
        m_act(Action::Profile);
        // Taking the event stops it from going on to the row, where a friend's mouseReleaseEvent
        // would open the conversation too. The row's members are not touched after the callback.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RelationRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row and let go outside does nothing.
    if (m_look.kind == RelationshipKind::Friend && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        m_act(Action::Message);
}

void RelationRow::paintEvent(QPaintEvent *)
{
    // The hover background marks rows that can be clicked, so only friends get it.
    if (!underMouse() || m_look.kind != RelationshipKind::Friend)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TarvolinTheme::paletteOf(this).hover);
    painter.drawRoundedRect(QRectF(rect()), tokens::controlRadius, tokens::controlRadius);
}

} // namespace tarvolin
