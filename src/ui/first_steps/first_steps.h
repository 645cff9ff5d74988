// FirstSteps: the newcomer's picker: what would you like to do today, one card per goal (finding
// a team only where teams are offered), a main button that does the chosen goal and "Later".
// Below 520 pixels of width the cards and buttons stack.
#pragma once

#include "ui/first_steps/first_goal.h"

#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace tarvolin {

class GoalCard;

class FirstSteps : public QWidget
{
    Q_OBJECT

public:
    FirstSteps(std::function<void(FirstGoal)> onGo, std::function<void()> onLater, bool teams,
               QWidget *parent = nullptr);

    FirstGoal goal() const { return m_goal; }
    void choose(FirstGoal goal);
    bool isNarrow() const { return m_narrow; }
    const QList<GoalCard *> &cards() const { return m_cards; }
    QPushButton *mainButton() const { return m_main; }
    QPushButton *laterButton() const { return m_later; }
    // The cards' rows as laid out: how many stand in each.
    QList<int> cardRows() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool narrow);
    void refresh();

    std::function<void(FirstGoal)> m_onGo;
    std::function<void()> m_onLater;
    FirstGoal m_goal;
    bool m_narrow = false;
    bool m_arranged = false;
    QList<GoalCard *> m_cards;
    QList<FirstGoal> m_goals;
    QGridLayout *m_grid;
    QGridLayout *m_buttons;
    QPushButton *m_main;
    QPushButton *m_later;
};

} // namespace tarvolin
