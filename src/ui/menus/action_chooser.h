// ActionChooser: what a menu and a sheet share: they close once, with the chosen entry's function
// or with none, and whoever opened them can wait for that.
#pragma once

#include "ui/menus/action_list.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace tarvolin {

class ActionChooser : public QWidget
{
    Q_OBJECT

public:
    using Choice = ActionList::Choice;

    ActionList *list() const { return m_list; }
    bool isFinished() const { return m_finished; }

    // The choice once the chooser has closed: an empty function when closed without one (also
    // when it was destroyed first).
    static QCoro::Task<Choice> closing(ActionChooser *chooser);

Q_SIGNALS:
    void finished(const Choice &choice);

protected:
    ActionChooser(QWidget *parent, Qt::WindowFlags flags);

    // Puts the list in, connected to finish.
    void setList(ActionList *list);
    // Closes with `choice`; later calls do nothing.
    void finish(const Choice &choice);
    // Hides the chooser's view; called once by finish.
    virtual void dismiss() = 0;

private:
    ActionList *m_list = nullptr;
    QPointer<QWidget> m_focusBefore;
    bool m_finished = false;
};

} // namespace tarvolin
