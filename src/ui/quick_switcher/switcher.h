// Switcher: the quick switcher, a dialog over the window: the query field, the three modes, the
// painted list of places and the key hint. Each one starts afresh (empty query, mode all, first
// row). Going to a place runs its open action; only when that worked does the dialog close and
// run the follow-up. Esc or a click beside the dialog closes it without going anywhere.
#pragma once

#include "api/task_scope.h"
#include "ui/quick_switcher/switcher_rows.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLineEdit;
class QTimer;

namespace tarvolin {

class SwitcherPlaceList;
template <typename T>
class Segments;
class SwitcherList;
class ThemedIcon;
class Workspace;

class Switcher : public QWidget
{
    Q_OBJECT

public:
    // Over `owner`'s window, with the field focused.
    Switcher(QWidget *owner, Workspace &workspace, std::function<void()> followUp);

    QLineEdit *field() const { return m_field; }
    Segments<SwitcherMode> *modes() const { return m_modes; }
    SwitcherList *list() const { return m_list; }
    QFrame *panel() const { return m_panel; }
    SwitcherMode mode() const { return m_mode; }
    // The selected row as shown: the chosen index kept inside the rows.
    int selected() const;
    bool isFinished() const { return m_finished; }

    void setMode(SwitcherMode mode);
    // Goes to the row's place.
    void go(int row);
    // Closes without going anywhere.
    void dismiss();

Q_SIGNALS:
    // Once, when the switcher has closed.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes round the switcher's own controls while it is open.
    bool focusNextPrevChild(bool next) override;

private:
    // The places from the store again, then the rows.
    void reload();
    // The rows for the query and the mode; `reveal` brings the selected one into view.
    void refresh(bool reveal = true);
    void showModes();
    void step(int by);
    void place();
    void finish();
    QCoro::Task<> goTo(std::function<QCoro::Task<>()> open);

    QPointer<Workspace> m_workspace;
    std::function<void()> m_followUp;
    QFrame *m_panel;
    QLineEdit *m_field;
    ThemedIcon *m_searchIcon;
    QHBoxLayout *m_modeRow;
    Segments<SwitcherMode> *m_modes = nullptr;
    QStringList m_modeLabels;
    SwitcherList *m_list;

    SwitcherPlaceList *m_places;
    SwitcherCounts m_counts;
    QStringList m_favorites;
    SwitcherRows m_rows;
    SwitcherMode m_mode = SwitcherMode::All;
    int m_selected = 0;
    bool m_going = false;
    bool m_finished = false;
    QTimer *m_reloadSoon;
    QPointer<QWidget> m_focusBefore;
    TaskScope m_tasks;
};

} // namespace tarvolin
