/*
 * Shows the candidate friends as rows with tick boxes and writes the ticks straight into a list
 * that the owner lends by reference. rebuild makes the rows from the store, the exclusions and the
 * search text, then hands over to refreshBoxes, which applies the limit. A tick goes through
 * toggle, which updates the list and the boxes before calling the owner back. The owner may answer
 * with setBounds, which keeps the present rows when the same people would be listed.
 */
#include "ui/groups/friend_picker.h"

#include "ui/groups/group_rules.h"
#include "ui/groups/groups_metrics.h"

#include "design_system/icon.h"
#include "l10n/l10n.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/settings/settings_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace groups_metrics;

FriendPicker::FriendPicker(Workspace &ws, QStringList &selected, QSet<QString> exclude,
                           std::function<void()> onChanged, int limit, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_selected(selected), m_exclude(std::move(exclude)),
      m_onChanged(std::move(onChanged)), m_limit(limit)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldGap);
    m_noneLeft = settingsLabel(l10n.allYourFriendsAreHere(), rowNote, &TarvolinPalette::textSecondary, this);
    column->addWidget(m_noneLeft);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(l10n.findAFriend());
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &FriendPicker::rebuild);
    column->addWidget(m_search);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMaximumHeight(pickerListMax);
    m_scroll->setFocusPolicy(Qt::NoFocus);   // Tab goes from the search straight to the rows
    m_list = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays the last item for the picker's whole life: it pushes the rows to the top,
    // and rebuild clears and inserts in front of it.
    m_rows->addStretch(1);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);
    m_limitLine = settingsLabel(l10n.aGroupHoldsAtMost10(), rowNote, &TarvolinPalette::warning, this);
    column->addWidget(m_limitLine);
    connect(&m_ws.people(), &People::presencesChanged, this, &FriendPicker::rebuild);
    connect(&m_ws.people(), &People::presencesReset, this, &FriendPicker::rebuild);
    // Comes last because rebuild and refreshBoxes touch the widgets made above, the limit's line
    // included.
    rebuild();
}

void FriendPicker::setBounds(QSet<QString> exclude, int limit)
{
    m_limit = limit;
    // Taken before the set is moved from on the next line. The limit is no part of the shape, so a
    // new limit alone ends in refreshBoxes.
    const QString shape = shapeOf(exclude);
    m_exclude = std::move(exclude);
    // Rows made again only when they would differ, so a tick keeps its box and the focus.
    if (shape == m_shape)
        refreshBoxes();
    else
        rebuild();
}

// The separator keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would both
// read "abc" and a changed name could go unnoticed. Presence is left out, since its signals call
// rebuild directly.
QString FriendPicker::shapeOf(const QSet<QString> &exclude) const
{
    QStringList parts;
    for (const Member &person : group_rules::candidates(m_ws.people(), exclude))
        parts << person.accountId.text() << person.displayName << person.username << person.avatarUrl.value_or(QString());
    return parts.join(u'\x1f');
}

bool FriendPicker::showsNoneLeft() const
{
    // isHidden reads the label's own flag, whereas isVisible would also be false while a parent is
    // not on screen.
    return !m_noneLeft->isHidden();
}

bool FriendPicker::showsLimit() const
{
    return !m_limitLine->isHidden();
}

void FriendPicker::rebuild()
{
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        if (QWidget *row = item->widget()) {
            // Deletion waits for the event loop and the row is still a child of m_list until then,
            // so it is hidden at once.
            row->hide();
            row->deleteLater();   // its own tick box may have led here
        }
        delete item;
    }
    m_boxes.clear();
    m_shape = shapeOf(m_exclude);
    const QList<Member> friends = group_rules::candidates(m_ws.people(), m_exclude);
    // Judged before the search is applied: a query that matches nobody leaves an empty list under
    // the search field, not the note that no friends are left.
    const bool none = friends.isEmpty();
    m_noneLeft->setVisible(none);
    m_search->setVisible(!none);
    m_scroll->setVisible(!none);
    const QString query = m_search->text();
    int at = 0;
    for (const Member &person : friends) {
        if (!group_rules::matches(person, query))
            continue;
        auto *row = new QWidget(m_list);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, rowPaddingY, 0, rowPaddingY);
        line->setSpacing(rowGap);
        line->addWidget(new Avatar(AvatarLook{.name = person.displayName,
                                              .picture = person.avatarUrl.value_or(QString()),
                                              .size = rowAvatar,
                                              .status = m_ws.people().statusOf(person.accountId.text())},
                                   row));
        auto *names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(new ElidedLabel(person.displayName, rowName, &TarvolinPalette::text, row));
        names->addWidget(new ElidedLabel(u'@' + person.username, rowNote, &TarvolinPalette::textSecondary, row));
        line->addLayout(names, 1);
        auto *box = new QCheckBox(row);
        box->setAccessibleName(person.displayName);
        box->setProperty("accountId", person.accountId.text());
        // Set before toggled is connected, so restoring a tick does not run toggle or call the
        // owner.
        box->setChecked(m_selected.contains(person.accountId));
        connect(box, &QCheckBox::toggled, this, [this, id = person.accountId.text()](bool on) { toggle(id, on); });
        line->addWidget(box);
        m_boxes.append(box);
        m_rows->insertWidget(at++, row);
    }
    refreshBoxes();
}

void FriendPicker::refreshBoxes()
{
    // With a limit of 3 and three picked, the unticked boxes are disabled while the three ticked
    // ones stay usable, so that a pick can be taken back. A limit of 0 counts as full with nothing
    // picked.
    const bool full = m_selected.size() >= m_limit;
    for (QCheckBox *box : m_boxes)
        box->setEnabled(box->isChecked() || !full);
    m_limitLine->setVisible(full && m_noneLeft->isHidden());
}

void FriendPicker::toggle(const QString &accountId, bool on)
{
    if (on && !m_selected.contains(accountId) && m_selected.size() < m_limit)
        m_selected.append(accountId);
    else if (!on)
        m_selected.removeAll(accountId);
    // The owner is called last because its answer may be a rebuild that hides these boxes and
    // schedules their deletion, the sender among them.
    refreshBoxes();
    m_onChanged();
}

} // namespace tarvolin
