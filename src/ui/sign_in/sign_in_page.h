// SignInPage: the screen shown while no account is signed in. It signs a person in by an e-mailed
// code or through Discord in the browser and creates a new account's profile; it talks only to
// Session, and the root view replaces it once the session is signed in.
#pragma once

#include "ui/sign_in/sign_in_flow.h"
#include "ui/sign_in/sign_in_settings.h"

#include <QWidget>

class QLabel;
class QScrollArea;

namespace tarvolin {

class CodeStep;
class EmailStep;
class ProfileStep;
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    // Places the column in the middle of the window for what it shows now.
    void recentre();
    void restyle();
    SignInStep *stepWidget(SignInFlow::Step step) const;

    SignInFlow *m_flow;
    QScrollArea *m_scroll;
    QWidget *m_lead;     // the space above the column
    QWidget *m_trail;    // and below it, when it scrolls
    QWidget *m_column;
    SignInTitle *m_title;
    QLabel *m_subtitle;
    EmailStep *m_email;
    CodeStep *m_code;
    ProfileStep *m_profile;
    SignInStep *m_shown = nullptr;
    bool m_restyling = false;
};

} // namespace tarvolin
