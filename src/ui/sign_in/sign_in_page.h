// SignInPage: the screen shown while no account is signed in. It signs a person in by an e-mailed
// code or through Discord in the browser and creates a new account's profile; it talks only to
// Session, and the root view replaces it once the session is signed in.
#pragma once

#include "ui/sign_in/sign_in_flow.h"
#include "ui/sign_in/sign_in_settings.h"

#include <QWidget>

class CodeStep;
class EmailStep;
class ProfileStep;
class QLabel;
class Session;
class SignInStep;
class SignInTitle;

class SignInPage : public QWidget
{
    Q_OBJECT

public:
    explicit SignInPage(Session &session, SignInSettings settings = {}, QWidget *parent = nullptr);

    const SignInFlow &flow() const { return *m_flow; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void restyle();
    SignInStep *stepWidget(SignInFlow::Step step) const;

    SignInFlow *m_flow;
    SignInTitle *m_title;
    QLabel *m_subtitle;
    EmailStep *m_email;
    CodeStep *m_code;
    ProfileStep *m_profile;
    SignInStep *m_shown = nullptr;
    bool m_restyling = false;
};
