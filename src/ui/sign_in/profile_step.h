// The profile step of a new account: username (looked up as it is typed), display name and date
// of birth, then "Create account".
#pragma once

#include "ui/sign_in/sign_in_step.h"

class QLabel;

namespace tarvolin {

class PrimaryButton;
class SignInField;
class SignInNote;

class ProfileStep : public SignInStep
{
    Q_OBJECT

public:
    ProfileStep(SignInFlow &flow, QWidget *parent = nullptr);

    void refresh() override;
    void restyle() override;
    void focusFirst() override;

private:
    void showUsernameNote();

    SignInNote *m_confirmed;
    QWidget *m_confirmedBox;
    SignInField *m_username;
    SignInField *m_displayName;
    SignInField *m_birthDate;
    QLabel *m_error;
    QWidget *m_errorBox;
    PrimaryButton *m_create;
};

} // namespace tarvolin
