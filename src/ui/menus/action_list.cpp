/*
 * Builds the column of entry widgets and keeps a single highlight that the pointer and the keys
 * share. Items and quick rows are recorded in m_rows as they are created, and the highlight is a
 * row there plus a column that matters only for a quick row. Entered signals and arrow keys both
 * end in highlight(), which announces the move. Clicks and the Enter or Space key both emit
 * chosen() with a function that the list itself does not run.
 */
#include "ui/menus/action_list.h"

#include "ui/menus/action_item.h"
#include "ui/menus/quick_button.h"
#include "ui/menus/quick_row.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tarvolin {

namespace {
int wrapped(int index, int count)
{
    // The remainder of a negative number is negative in C++, hence the second step: for -1 of 5,
    // -1 + 5 = 4, the last entry, while 5 of 5 gives 0. The count must not be zero.
    return ((index % count) + count) % count;
}
}  // namespace

ActionList::ActionList(ActionForm form, const QList<ActionEntry> &entries, const std::optional<QuickReactions> &quick,
                       QWidget *parent)
    : QWidget(parent), m_quick(quick)
{
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const ActionEntry &entry : entries) {
        switch (entry.kind) {
        case ActionEntry::Kind::Separator:
            // Lines are not added to m_rows, so the arrow keys step over them.
            column->addWidget(new ActionLine(form, this));
            break;
        case ActionEntry::Kind::QuickRow: {
            if (!m_quick)
                break;
            auto *row = new QuickRow(form, *m_quick, this);
            // Taken before the append below, so it is the position this row is about to get.
            const int index = int(m_rows.size());
            connect(row, &QuickRow::pressed, this, [this](int face) { Q_EMIT chosen(quickChoice(face)); });
            connect(row, &QuickRow::entered, this, [this, index](int face) { highlight(index, face); });
            m_rows.append({nullptr, row});
            column->addWidget(row);
            break;
        }
        case ActionEntry::Kind::Item: {
            auto *item = new ActionItem(form, entry.action, this);
            const int index = int(m_rows.size());
            connect(item, &ActionItem::chosen, this, [this, item] { Q_EMIT chosen(item->action().action); });
            connect(item, &ActionItem::entered, this, [this, index] { highlight(index, 0); });
            m_rows.append({item, nullptr});
            column->addWidget(item);
            break;
        }
        }
    }
}

QWidget *ActionList::highlighted() const
{
    if (m_row < 0)
        return nullptr;
    const Row &row = m_rows.at(m_row);
    if (row.item)
        return row.item;
    return row.quick->buttons().at(m_column);
}

void ActionList::highlight(int row, int column)
{
    // The old entry must be looked up before m_row and m_column change, as highlighted() reads
    // both.
    if (QWidget *old = highlighted()) {
        if (auto *item = qobject_cast<ActionItem *>(old))
            item->setHighlighted(false);
        else
            static_cast<QuickButton *>(old)->setHighlighted(false);
    }
    m_row = row;
    m_column = column;
    const Row &now = m_rows.at(row);
    if (now.item)
        now.item->setHighlighted(true);
    else
        now.quick->buttons().at(column)->setHighlighted(true);
    Q_EMIT highlightMoved(highlighted());
}

void ActionList::moveRow(int step)
{
    if (m_rows.isEmpty())
        return;
    // Nothing highlighted yet: down starts at the first entry, up at the last.
    const int from = m_row < 0 ? (step > 0 ? -1 : int(m_rows.size())) : m_row;
    highlight(wrapped(from + step, int(m_rows.size())), 0);
}

void ActionList::moveColumn(int step)
{
    if (m_row < 0 || !m_rows.at(m_row).quick)
        return;
    highlight(m_row, wrapped(m_column + step, int(m_rows.at(m_row).quick->buttons().size())));
}

void ActionList::choose()
{
    if (m_row < 0)
        return;
    const Row &row = m_rows.at(m_row);
    Q_EMIT chosen(row.item ? row.item->action().action : quickChoice(m_column));
}

ActionList::Choice ActionList::quickChoice(int index) const
{
    // The row places the faces first and the picker's button last: with 5 faces, 0 to 4 pick a
    // face and 5 opens the picker.
    if (index < m_quick->faces.size())
        return [onPick = m_quick->onPick, index] {
            if (onPick)
                onPick(index);
        };
    return m_quick->onMore;
}

void ActionList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        moveRow(1);
        break;
    case Qt::Key_Up:
        moveRow(-1);
        break;
    case Qt::Key_Right:
        // In a right-to-left layout the buttons run the other way, so the step is reversed to
        // follow the arrow on screen.
        moveColumn(layoutDirection() == Qt::RightToLeft ? -1 : 1);
        break;
    case Qt::Key_Left:
        moveColumn(layoutDirection() == Qt::RightToLeft ? 1 : -1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose();
        break;
    case Qt::Key_Escape:
        Q_EMIT dismissed();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returning here skips the accept below, leaving unhandled keys as the base class left
        // them.
        return;
    }
    event->accept();
}

} // namespace tarvolin
