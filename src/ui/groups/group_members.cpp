/*
 * Lists a group's members in a side panel with a count above them and a leave button below. Store
 * and presence signals all lead to refresh, which compares a text made by shapeNow with the one it
 * last built from and stops when they match. Otherwise it throws the whole list away and makes it
 * again: the invite row, a label and one GroupMemberRow per member, the owner first. The invite
 * row opens the group's dialog while there is room.
 */
#include "ui/groups/group_members.h"

#include "ui/groups/group_dialog.h"
#include "ui/groups/group_parts.h"
#include "ui/groups/group_rules.h"
#include "ui/groups/groups_metrics.h"
#include "ui/groups/invite_row.h"
#include "ui/groups/leave_button.h"
#include "ui/groups/group_member_row.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/panel_header.h"
#include "ui/common/theme_change.h"
#include "ui/common/views_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace groups_metrics;

GroupMembers::GroupMembers(Workspace &ws, QString channelId, PersonActions &people, ReportActions &reports,
                           QWidget *parent)
    : QWidget(parent), m_ws(ws), m_channelId(std::move(channelId)), m_people(people), m_reports(reports)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The count keeps the header's gap from the panel's end, as the title keeps it from the start.
    auto *end = new QWidget;
    auto *endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, panelPadding, 0);
    m_count = new ElidedLabel(QString(), countStyle, &TarvolinPalette::textSecondary, end);
    endRow->addWidget(m_count);
    m_title = new ElidedLabel(L10n::of().members(), views_metrics::panelTitle, &TarvolinPalette::text);
    column->addWidget(new PanelHeader(m_title, nullptr, {end}, this));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget(scroll);
    m_column = new QVBoxLayout(m_list);
    m_column->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    m_column->setSpacing(0);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);
    auto *foot = new QVBoxLayout;
    // The extra line in the top margin makes room for the border that paintEvent draws there.
    foot->setContentsMargins(panelPadding, panelPadding + tokens::thinLine, panelPadding, panelPadding);
    m_leave = new LeaveButton(this);
    connect(m_leave, &LeaveButton::clicked, this, [this] {
        m_tasks.start([this] { return leaveGroup(this, m_ws, m_channelId); }, QStringLiteral("groups: leave"));
    });
    foot->addWidget(m_leave);
    column->addLayout(foot);
    connect(&m_ws, &Workspace::changed, this, &GroupMembers::refresh);
    // Presence has signals of its own, and a member's status is part of the shape, so these can
    // lead to a rebuild too.
    connect(&m_ws.people(), &People::presencesChanged, this, &GroupMembers::refresh);
    connect(&m_ws.people(), &People::presencesReset, this, &GroupMembers::refresh);
    refresh();
}

QString GroupMembers::countText() const
{
    return m_count->text();
}

// Everything a rebuild would show differently; other changes of the store leave the rows be.
QString GroupMembers::shapeNow() const
{
    const Conversation *group = m_ws.isDisposed() ? nullptr : m_ws.conversations().find(m_channelId);
    // An empty shape stands for "no group". An existing group cannot produce one, because joining
    // at least two parts puts in a separator even if the parts are empty.
    if (!group)
        return {};
    // The locale is included because the rows take their texts when they are made; a new language
    // therefore has to count as a difference.
    QStringList parts{L10n::of().localeName(), group->ownerId.value_or(QString())};
    for (const Member &member : group->members)
        parts << member.accountId.text() << member.displayName << member.avatarUrl.value_or(QString())
              << QString::number(int(memberStatus(m_ws, member)));
    return parts.join(u'\x1f');
}

void GroupMembers::refresh()
{
    const QString shape = shapeNow();
    // Spares the rows, and with them an open menu or the focus, when a signal concerns something
    // the list does not show.
    if (shape == m_shape)
        return;
    m_shape = shape;
    // Empties the layout completely, spacings and stretch included; those items have no widget and
    // are simply deleted.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();   // a row's own menu may have led here
        }
        delete item;
    }
    // Cleared along with m_rows, since the widgets behind these pointers are now awaiting deletion
    // and the return below may leave no new ones.
    m_invite = nullptr;
    m_rows.clear();
    // The shape is tested first, so a disposed workspace is not asked for its conversations.
    const Conversation *group = shape.isEmpty() ? nullptr : m_ws.conversations().find(m_channelId);
    m_leave->setVisible(group != nullptr);
    if (!group) {
        m_count->setText({});
        return;
    }
    const L10n &l10n = L10n::of();
    const qsizetype count = group->members.size();
    m_count->setText(l10n.countOfLimit(QString::number(count), QString::number(group_rules::kLimit)));
    const bool full = count >= group_rules::kLimit;
    m_invite = new InviteRow(full, m_list);
    // In a full group the row is left unconnected and a click opens nothing. When someone leaves,
    // the member list in the shape changes and a new, connected row is made.
    if (!full) {
        connect(m_invite, &InviteRow::clicked, this, [this] {
            m_tasks.start([this] { return openGroup(this, m_ws, m_channelId); }, QStringLiteral("groups: dialog"));
        });
    }
    m_column->addWidget(m_invite);
    m_column->addSpacing(panelPadding);
    m_column->addWidget(settingsLabel(l10n.inTheGroup(), labelText, &TarvolinPalette::textSecondary, m_list));
    m_column->addSpacing(memberGap);
    for (const Member &member : group_rules::ownerFirst(*group)) {
        m_rows.append(new GroupMemberRow(m_ws, m_channelId, member, m_people, m_reports, m_list));
        // The rows go in after the label and its gap, in the order ownerFirst gives; m_rows keeps
        // that same order.
        m_column->addWidget(m_rows.last());
    }
    m_column->addStretch(1);
}

void GroupMembers::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.fillRect(rect(), palette.background);
    // The leave button's top border.
    const int y = m_leave->geometry().top() - panelPadding - tokens::thinLine;
    p.fillRect(QRect(0, y, width(), tokens::thinLine), palette.border);
}

void GroupMembers::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        update();
    if (event->type() == QEvent::LanguageChange) {
        // The title is made once in the constructor and lies outside what refresh rebuilds, so it
        // is translated here.
        m_title->setText(L10n::of().members());
        // The rows' texts are part of what a rebuild compares.
        refresh();
    }
}

} // namespace tarvolin
