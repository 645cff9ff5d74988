// FirstStepsPane: the friends page's body as first steps shape it: the picker in place of the
// page for a newcomer, the reminder row above the page once put off, or the page alone.
#pragma once

#include "api/task_scope.h"
#include "ui/first_steps/first_goal.h"
#include "ui/first_steps/first_steps.h"
#include "ui/first_steps/first_steps_row.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tarvolin {

class IntroFlow;
class Workspace;

class FirstStepsPane : public QWidget
{
    Q_OBJECT

public:
    // `page` (taken over) is the friends page; `onGoal` carries a chosen goal out; the team goal
    // is offered only where `findsTeams` says a team can be found.
    FirstStepsPane(Workspace &workspace, QWidget *page, std::function<void(FirstGoal)> onGoal,
                   bool findsTeams, QWidget *parent = nullptr);

    IntroFlow &flow() const { return *m_flow; }
    FirstSteps *picker() const { return m_picker; }
    FirstStepsRow *row() const { return m_row; }
    void later();

private:
    void refresh();

    Workspace &m_ws;
    IntroFlow *m_flow;
    QWidget *m_page;
    std::function<void(FirstGoal)> m_onGoal;
    bool m_findsTeams;
    QPointer<FirstSteps> m_picker;
    QPointer<FirstStepsRow> m_row;
    QWidget *m_pickerArea;
    TaskScope m_tasks;
};

} // namespace tarvolin
