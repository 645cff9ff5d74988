// The rows of one sign-in step, drawn from the flow's state.
#pragma once

#include <QWidget>

namespace tarvolin {

class SignInFlow;

class SignInStep : public QWidget
{
    Q_OBJECT

public:
    SignInStep(SignInFlow &flow, QWidget *parent) : QWidget(parent), m_flow(flow) {}

    // Texts and states from the flow, in the active language.
    virtual void refresh() = 0;
    // Colours and fonts from the theme in force.
    virtual void restyle() = 0;
    // Gives the focus to the field that takes it when the step shows.
    virtual void focusFirst() = 0;

protected:
    // `widget` with `gap` pixels of space below it, shown and hidden as one.
    static QWidget *withGapBelow(QWidget *widget, int gap);

    SignInFlow &m_flow;
};

} // namespace tarvolin
