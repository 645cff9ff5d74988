/*
 * Makes the accessible children of a painted list on demand and keeps their registry ids by
 * position; the destructor removes them from the registry.
 */
#include "ui/common/painted_list_accessible.h"

namespace tarvolin {

PaintedListAccessible::PaintedListAccessible(QWidget *list) : QAccessibleWidget(list, QAccessible::List) {}

PaintedListAccessible::~PaintedListAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *PaintedListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The registry keeps the interface; the list deletes it when it goes.
    QAccessible::Id &id = m_children[index];
    // A new hash entry holds 0, which is no registered id, so it means not made yet.
    if (!id)
        id = QAccessible::registerAccessibleInterface(makeChild(index));
    return QAccessible::accessibleInterface(id);
}

int PaintedListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Finds only children that child() has already made; others give -1.
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

} // namespace tarvolin
