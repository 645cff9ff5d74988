// The accessible side of a painted list: the widget as a List whose children are its painted
// positions. One interface is made per position, when first asked for, and kept for the list's
// life; the subclass says how many positions there are and makes the interface of one.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace tarvolin {

class PaintedListAccessible : public QAccessibleWidget
{
public:
    explicit PaintedListAccessible(QWidget *list);
    ~PaintedListAccessible() override;

    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    virtual QAccessibleInterface *makeChild(int index) const = 0;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

} // namespace tarvolin
