// ActionList: the column of entries inside a menu or a sheet, and its keys: the arrows move the
// highlight (wrapping around at both ends; left and right move along the quick row), Enter or
// Space chooses the highlighted entry, Escape dismisses. The pointer highlights what it is over.
#pragma once

#include "ui/menus/action_entries.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

class ActionItem;
class QuickRow;

class ActionList : public QWidget
{
    Q_OBJECT

public:
    using Choice = std::function<void()>;

    ActionList(ActionForm form, const QList<ActionEntry> &entries, const std::optional<QuickReactions> &quick,
               QWidget *parent = nullptr);

    // The highlighted entry: an ActionItem or a QuickButton; null when none is.
    QWidget *highlighted() const;

Q_SIGNALS:
    // Once per choice; the function is what to run after the list has gone.
    void chosen(const Choice &choice);
    void dismissed();
    void highlightMoved(QWidget *highlighted);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab stays inside: the list is modal while it is open.
    bool focusNextPrevChild(bool) override { return true; }

private:
    struct Row {
        ActionItem *item = nullptr;
        QuickRow *quick = nullptr;
    };

    void highlight(int row, int column);
    void moveRow(int step);
    void moveColumn(int step);
    void choose();
    Choice quickChoice(int index) const;

    std::optional<QuickReactions> m_quick;
    QList<Row> m_rows;
    int m_row = -1;
    int m_column = 0;
};

} // namespace tarvolin
