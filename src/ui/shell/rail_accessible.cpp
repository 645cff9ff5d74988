/*
 * Turns the rail's painted items into accessible buttons. The factory makes one interface for the
 * rail, and that interface makes a child for an index on request. A child keeps no copy of its
 * item: each question about name, value, selection or place goes back to the rail's current list,
 * so the answers follow every refresh without any syncing.
 */
#include "ui/shell/rail_accessible.h"

#include "ui/common/painted_list_accessible.h"
#include "ui/shell/rail.h"

#include <QPointer>

namespace tarvolin {

namespace {

class RailItemAccessible : public QAccessibleInterface
{
public:
    RailItemAccessible(Rail *rail, int index) : m_rail(rail), m_index(index) {}

    // The list can shrink or the rail can go while a screen reader still holds this child. The
    // QPointer then reads null or the index lies past the end, and the methods below that read the
    // item test this first.
    bool isValid() const override { return m_rail && m_index < m_rail->items().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_rail ? m_rail->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_rail.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const Rail::Item &item = m_rail->items()[m_index];
        switch (kind) {
        case QAccessible::Name:
            return item.label;
        case QAccessible::Value:
            return Rail::mentionText(item.count);
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && m_rail->items()[m_index].selected;
        state.focusable = true;
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The rail answers in viewport coordinates, while accessibility clients expect screen
        // coordinates, so the corner is mapped and the size kept.
        const QRect local = m_rail->itemRect(m_index);
        return QRect(m_rail->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

private:
    QPointer<Rail> m_rail;
    int m_index;
};

class RailAccessible : public PaintedListAccessible
{
public:
    explicit RailAccessible(Rail *rail) : PaintedListAccessible(rail) {}

    int childCount() const override { return int(rail()->items().size()); }

protected:
    QAccessibleInterface *makeChild(int index) const override { return new RailItemAccessible(rail(), index); }

private:
    // The cast holds because the constructor takes nothing but a Rail.
    Rail *rail() const { return static_cast<Rail *>(widget()); }
};

} // namespace

QAccessibleInterface *railAccessible(const QString &className, QObject *object)
{
    // Qt offers an object under its class name and then its base classes' names; only the rail's
    // own name is answered here, and null leaves the rest to other factories.
    if (className == QLatin1StringView(Rail::staticMetaObject.className()) && object && object->isWidgetType())
        return new RailAccessible(static_cast<Rail *>(object));
    return nullptr;
}

} // namespace tarvolin
