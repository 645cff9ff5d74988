// The code step: the six digits from the e-mail, which go to the server as soon as the sixth is
// in, and the resend button with its countdown.
#pragma once

#include "ui/sign_in/sign_in_step.h"

class QPushButton;

namespace tarvolin {

class PrimaryButton;
class SignInField;

class CodeStep : public SignInStep
{
    Q_OBJECT

public:
    CodeStep(SignInFlow &flow, QWidget *parent = nullptr);

    void refresh() override;
    void restyle() override;
    void focusFirst() override;

private:
    SignInField *m_code;
    PrimaryButton *m_signIn;
    QPushButton *m_otherEmail;
    QPushButton *m_resend;
};

} // namespace tarvolin
