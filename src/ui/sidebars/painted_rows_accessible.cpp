/*
 * Gives assistive technology a tree over a list that has no widget per row: the list's interface
 * counts the rows and makes a child object for an index on request. A child holds the list and the
 * index, not the row's data, so a query reads the row as the list describes it at that moment.
 * Queries for text, state and place check validity first, since the list may be gone or shorter by
 * then.
 */
#include "ui/sidebars/painted_rows_accessible.h"

#include "ui/common/painted_list_accessible.h"
#include "ui/sidebars/painted_rows.h"

#include <QPointer>
#include <QScrollBar>

namespace tarvolin {

namespace {

// Stands for a position, not for a particular row: once rows shift, the same object describes
// whatever now lies at its index.
class RowAccessible : public QAccessibleInterface
{
public:
    RowAccessible(PaintedRows *list, int index) : m_list(list), m_index(index) {}

    bool isValid() const override { return m_list && m_index < m_list->rows(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::Role role() const override
    {
        // For a row that is gone the && stops before accessOf(), so the index is not used and the
        // role falls back to Button.
        return isValid() && !m_list->accessOf(m_index).button ? QAccessible::StaticText : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const PaintedRows::RowAccess access = m_list->accessOf(m_index);
        if (kind == QAccessible::Name)
            return access.name;
        if (kind == QAccessible::Value)
            return access.value;
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const PaintedRows::RowAccess access = m_list->accessOf(m_index);
        state.focusable = access.button;
        state.focused = m_list->hasFocus() && m_list->currentRow() == m_index;
        state.selectable = access.button;
        state.selected = access.selected;
        state.expandable = access.expandable;
        // Both expanded and collapsed stay false for a row that cannot fold, or it would be read
        // out as collapsed.
        state.expanded = access.expandable && access.expanded;
        state.collapsed = access.expandable && !access.expanded;
        state.checkable = access.checked;
        state.checked = access.checked;
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_list->rowRect(m_index);
        // rowRect() is in viewport coordinates while accessibility wants global ones, so the
        // corner is mapped through the viewport, not the list.
        return QRect(m_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

private:
    QPointer<PaintedRows> m_list;
    int m_index;
};

class RowsAccessible : public PaintedListAccessible
{
public:
    explicit RowsAccessible(PaintedRows *list) : PaintedListAccessible(list) {}

    int childCount() const override { return list()->rows(); }

protected:
    QAccessibleInterface *makeChild(int index) const override { return new RowAccessible(list(), index); }

private:
    // The cast holds because the constructor takes nothing but a PaintedRows.
    PaintedRows *list() const { return static_cast<PaintedRows *>(widget()); }
};

}  // namespace

QAccessibleInterface *paintedRowsAccessible(const QString &className, QObject *object)
{
    // Qt asks the factories again for the base classes of an object's class, so a subclass is
    // served when PaintedRows' own name comes up.
    if (className == QLatin1StringView(PaintedRows::staticMetaObject.className()) && object && object->isWidgetType())
        return new RowsAccessible(static_cast<PaintedRows *>(object));
    return nullptr;
}

} // namespace tarvolin
