/*
 * Lists a server's members under a search field and follows both the field and the store. Typing,
 * a workspace change and a member-list change of this server all lead to refresh, which sums up
 * what the rows show as one text and stops if that text is the same as last time. Otherwise it
 * builds a new container with skeletons, an empty state or one row per match and puts it in place
 * of the old one. The search field lies outside that container, so a rebuild does not disturb
 * typing.
 */
#include "ui/server_settings/members_page.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/actions/person_actions.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/formatters.h"
#include "ui/common/themed_icon.h"
#include "ui/server_settings/divided_row.h"
#include "ui/server_settings/member_search.h"
#include "ui/common/role_dot.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_text.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_settings_metrics;

namespace {

// A role the member holds: its dot and name in a thin frame.
class RoleTag : public QWidget
{
public:
    RoleTag(const Role &role, QWidget *parent) : QWidget(parent)
    {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(tagPaddingX, tagPaddingY, tagPaddingX, tagPaddingY);
        line->setSpacing(smallGap);
        line->addWidget(new RoleDot(role, roleTagDot, this));
        line->addWidget(new ThemedLabel(role.name, tagText, &TarvolinPalette::text, this));
        setAccessibleName(role.name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), tagRadius, TarvolinTheme::paletteOf(this).border);
    }
};

// The parts of the second line, wrapping when they do not fit.
class WrapLine : public QWidget
{
public:
    using QWidget::QWidget;

    // Only takes the part over and keeps its order; it does not place it. Add the parts before the
    // line gets its size, as placing happens in resizeEvent.
    void add(QWidget *part)
    {
        part->setParent(this);
        m_parts.append(part);
    }

    // Makes the enclosing layout ask heightForWidth, so a narrower page gives the line the extra
    // height its wrapped parts need.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    // 200 is only a width to measure the hint with; the real height comes from heightForWidth.
    QSize sizeHint() const override { return {200, arrange(200, false)}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

private:
    // Measuring and placing share this one pass, so the height reported for a width fits where the
    // parts end up. With `place` false no part is moved.
    int arrange(int width, bool place) const
    {
        int x = 0, y = 0, lineHeight = 0;
        for (QWidget *part : m_parts) {
            const QSize size = part->sizeHint();
            // The test on x lets a part wider than the whole line stay at its start instead of
            // wrapping forever downwards. At width 200, parts of 120 and 90 do not fit together,
            // so the second starts a new line at x = 0, smallGap below the first.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += lineHeight + smallGap;
                lineHeight = 0;
            }
            if (place)
                part->setGeometry(QRect(QPoint(x, y), size));
            // The gap is added ahead of the next part, so the wrap test above already counts it,
            // while a last part needs no room for one.
            x += size.width() + gap;
            lineHeight = std::max(lineHeight, size.height());
        }
        return y + lineHeight;
    }

    QList<QWidget *> m_parts;
};

} // namespace

MembersPage::MembersPage(Workspace &workspace, PersonActions &people, QString guildId, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_people(people), m_guildId(std::move(guildId))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_body = new SettingsBody(this);
    fill->addWidget(m_body);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(L10n::of().findAMember());
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search"), TarvolinTheme::paletteOf().textMuted),
                        QLineEdit::LeadingPosition);
    m_body->add(m_search);
    m_body->addSpace(rowGap);
    connect(m_search, &QLineEdit::textChanged, this, &MembersPage::refresh);
    connect(&m_ws, &Workspace::changed, this, &MembersPage::refresh);
    // The signal names the server it is about; those for other servers are passed over.
    connect(&m_ws.servers(), &Servers::membersChanged, this, [this](const QString &id) {
        if (id == m_guildId)
            refresh();
    });
    // Comes last because refresh reads m_search and m_body.
    refresh();
}

QStringList MembersPage::listed() const
{
    return m_listed;
}

void MembersPage::refresh()
{
    const GuildView *view = m_ws.servers().guildView(m_guildId);
    if (!view)
        return;   // the dialog closes itself
    // The store notifies for every message too: the rows are made anew only when what they show
    // changed.
    const QString shape = shapeOf(*view);
    // An unset m_shape differs from any text, so the first call builds the rows even when the
    // shape is the empty one of a list not loaded yet.
    if (shape == m_shape)
        return;
    m_shape = shape;
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_listed.clear();
    const QList<Member> *members = m_ws.servers().membersOf(m_guildId);
    // A null list means still loading and gives skeletons; a loaded list without a match gives the
    // empty state.
    if (!members) {
        column->addWidget(new RowsSkeleton(memberSkeletonRows, false));
    } else if (const QList<Member> found = matchingMembers(*members, m_search->text()); found.isEmpty()) {
        column->addWidget(new EmptyState(QStringLiteral("search"), L10n::of().nobodyFound()));
    } else {
        for (const Member &member : found) {
            column->addWidget(makeRow(*view, member));
            m_listed.append(member.displayName);
        }
    }
    // The search field stays; the rows after it are made anew.
    if (QWidget *old = m_body->column()->findChild<QWidget *>(QStringLiteral("memberRows"), Qt::FindDirectChildrenOnly)) {
        // deleteLater keeps the old rows alive until control is back in the event loop, so they
        // are hidden now to avoid showing beside the new ones.
        old->hide();
        old->deleteLater();
        // The old container is still a child until it is deleted. With its name kept, a second
        // refresh before then could find it instead of the current rows.
        old->setObjectName({});
    }
    rows->setObjectName(QStringLiteral("memberRows"));
    m_body->add(rows);
    rows->show();   // at once, not after the next turn of the event loop
}

// Whatever the rows show has to be part of this text, or a change to it alone leaves the old rows
// on screen.
QString MembersPage::shapeOf(const GuildView &view) const
{
    const QList<Member> *members = m_ws.servers().membersOf(m_guildId);
    if (!members)
        return {};
    // The search is folded as in matchingMembers, so going from "ann" to "Ann " rebuilds nothing.
    QStringList parts{m_search->text().trimmed().toLower(), view.guild.ownerId};
    for (const Role &role : view.roles)
        parts << role.id + u':' + role.name + u':' + QString::number(role.color.value_or(-1));
    // A time-out that has ended shows no more, so whether it holds now is part of the shape.
    for (const Member &member : *members) {
        // A member with two roles, no picture and no time-out reads like "id:Ana:ana7::r1,r2:".
        parts << member.accountId.text() + u':' + member.displayName + u':' + member.username + u':'
                     + member.avatarUrl.value_or(QString()) + u':' + member.roleIds.join(u',') + u':'
                     + (member.timedOut() && member.timeoutUntil ? member.timeoutUntil->toString(Qt::ISODate) : QString());
    }
    // The prefix keeps the text of a loaded list from ever being empty, which is the mark of one
    // not loaded.
    return QStringLiteral("loaded\n") + parts.join(u'\n');
}

QWidget *MembersPage::makeRow(const GuildView &view, const Member &member)
{
    auto *row = new DividedRow;
    row->line()->addWidget(new Avatar({.name = member.displayName,
                                       .picture = member.avatarUrl.value_or(QString()),
                                       .size = memberAvatar},
                                      row),
                           0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(lineGap);
    auto *first = new QHBoxLayout;
    first->setSpacing(smallGap);
    auto *name = new ThemedLabel(member.displayName, strong, &TarvolinPalette::text, row);
    first->addWidget(name);
    if (view.isOwner(member.accountId)) {
        auto *owner = new ThemedIcon(QStringLiteral("owner"), ownerIcon, &TarvolinPalette::amberText, row);
        owner->setToolTip(L10n::of().serverOwner());
        owner->setAccessibleName(L10n::of().serverOwner());
        first->addWidget(owner);
    }
    first->addStretch();
    column->addLayout(first);
    auto *second = new WrapLine(row);
    second->add(new ThemedLabel(QStringLiteral("@") + member.username, meta, &TarvolinPalette::textMuted, row));
    // Walking the server's roles rather than the member's ids gives the tags the same order in
    // each row and skips ids the server does not list.
    for (const Role &role : view.roles) {
        if (!role.everyone && member.roleIds.contains(role.id))
            second->add(new RoleTag(role, row));
    }
    if (member.timedOut() && member.timeoutUntil)
        second->add(new ThemedLabel(L10n::of().timeoutUntil(shortTime(*member.timeoutUntil)), meta,
                                    &TarvolinPalette::warning, row));
    column->addWidget(second);
    row->line()->addLayout(column, 1);
    if (m_people.canOpenMemberMenu()) {
        auto *menu = new QToolButton(row);
        menu->setObjectName(QStringLiteral("memberMenu"));
        setLook(menu, looks::icon);
        menu->setIcon(TarvolinIcon::icon(QStringLiteral("more"), TarvolinTheme::paletteOf(this).textMuted));
        menu->setAccessibleName(member.displayName);
        // `member` refers into a list local to refresh, gone by the time of a click, so the
        // handler holds a copy.
        const Member shown = member;
        connect(menu, &QToolButton::clicked, this, [this, menu, shown] {
            m_people.openMemberMenu(menu, menu->mapToGlobal(menu->rect().bottomLeft()), m_guildId, shown);
        });
        row->line()->addWidget(menu, 0, Qt::AlignTop);
    }
    return row;
}

} // namespace tarvolin
