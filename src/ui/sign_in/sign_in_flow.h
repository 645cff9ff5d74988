// The sign-in's state and steps: e-mailed code, profile of a new account and Discord in the
// browser, all through Session. One request runs at a time; every failure becomes one sentence.
#pragma once

#include "api/task_scope.h"
#include "ui/sign_in/sign_in_settings.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QTimer;

namespace tarvolin {

class Session;

class SignInFlow : public QObject
{
    Q_OBJECT

public:
    enum class Step { Email, Code, Profile };
    // What the username field says under it.
    enum class UsernameNote { None, Free, Taken, BadFormat };

    static constexpr int kCooldownSeconds = 60;
    static constexpr int kCodeLength = 6;

    SignInFlow(Session &session, SignInSettings settings, QObject *parent = nullptr);

    Session &session() const { return m_session; }
    Step step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    bool hasLinkTicket() const { return m_linkTicket.has_value(); }
    const std::optional<QString> &confirmedEmail() const { return m_confirmedEmail; }
    bool isDiscordPending() const { return m_discordState.has_value(); }
    UsernameNote usernameNote() const { return m_usernameNote; }
    // Seconds until a code may be asked for again.
    int cooldown() const { return m_cooldown; }

    const QString &email() const { return m_email; }
    const QString &code() const { return m_code; }
    const QString &username() const { return m_username; }
    const QString &displayName() const { return m_displayName; }
    const QString &birthDate() const { return m_birthDate; }

    // The user's edits. The sixth digit of the code sends it; a username is looked up once typing
    // pauses.
    void setEmail(const QString &text);
    void setCode(const QString &text);
    void setUsername(const QString &text);
    void setDisplayName(const QString &text);
    void setBirthDate(const QString &text);

    // Each starts its request and returns at once; nothing starts while one runs.
    void sendCode();
    void verify();
    void signUp();
    void signInWithDiscord();
    void openDiscordAgain();
    // Ends the Discord wait; its poll stops at the next check.
    void cancelDiscord();
    void useAnotherEmail();

Q_SIGNALS:
    void changed();

private:
    using Action = QCoro::Task<> (SignInFlow::*)();

    QCoro::Task<> run(Action action, QString what);
    QCoro::Task<> mailCode();
    QCoro::Task<> checkCode();
    QCoro::Task<> createAccount();
    QCoro::Task<> discord();
    // Opens `address` in the browser, or as the settings ask.
    void open(const QUrl &address) const;
    QCoro::Task<> checkUsername(QString name);
    void startCooldown();
    void tick();
    void usernameChanged(const QString &text);

    Session &m_session;
    const SignInSettings m_settings;
    Step m_step = Step::Email;
    bool m_busy = false;
    std::optional<QString> m_error;
    QString m_email;
    QString m_code;
    QString m_username;
    QString m_displayName;
    QString m_birthDate;
    std::optional<QString> m_signupToken;
    std::optional<QString> m_linkTicket;
    std::optional<QString> m_confirmedEmail;
    std::optional<QString> m_discordState;
    QUrl m_discordAddress;
    UsernameNote m_usernameNote = UsernameNote::None;
    int m_cooldown = 0;
    QTimer *m_cooldownTimer;
    QTimer *m_usernameTimer;
    TaskScope m_tasks;
};

} // namespace tarvolin
