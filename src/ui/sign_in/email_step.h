// The e-mail step: the address and "Get a code", or Discord in the browser; with the note about a
// pending account deletion when there is one.
#pragma once

#include "ui/sign_in/sign_in_step.h"

class QLabel;
class QPushButton;

namespace tarvolin {

class PrimaryButton;
class SignInField;
class SignInNote;

class EmailStep : public SignInStep
{
    Q_OBJECT

public:
    EmailStep(SignInFlow &flow, QWidget *parent = nullptr);

    void refresh() override;
    void restyle() override;
    void focusFirst() override;

private:
    SignInNote *m_deletion;
    QWidget *m_deletionBox;
    SignInField *m_email;
    PrimaryButton *m_getCode;
    QLabel *m_or;
    QList<QWidget *> m_rules;
    QPushButton *m_discord;
    QWidget *m_waiting;
    SignInNote *m_browserNote;
    QPushButton *m_openAgain;
    QPushButton *m_cancel;
    bool m_discordHandsOff = false;   // the Discord button had the focus when it went away
};

} // namespace tarvolin
