// InviteDialog: hands the user a fresh invite code for a server. It makes a week-long code with
// no use limit as it opens, shows it to copy, and makes a new code when other terms are chosen.
// A code it made and never handed out (copied, selected or taken with "Done") is revoked once a
// newer one replaces it, so no forgotten open code stays behind.
#pragma once

#include "api/models/invite.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tarvolin {

template<typename T>
class Segments;
class ThemedLabel;
class Workspace;

class InviteDialog : public QDialog
{
    Q_OBJECT

public:
    // Lifetime in seconds (0: never) and use limit (0: none).
    using Terms = std::pair<qint64, qint64>;

    InviteDialog(Workspace &workspace, QString guildId, std::optional<QString> channelId, QWidget *parent = nullptr);

    Terms chosen() const { return m_chosen; }
    void chooseLifetime(qint64 seconds);
    void chooseUses(qint64 uses);
    const std::optional<Invite> &invite() const { return m_invite; }
    QString errorText() const { return m_error; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *newCodeButton() const { return m_newCode; }
    QLineEdit *codeBox() const { return m_code; }
    QString hintText() const;

    // Makes a code with the chosen terms.
    QCoro::Task<> create();
    void copy();
    // Closes with the current invite.
    void finish();

private:
    void refresh();
    void handOut() { m_handedOut = true; }
    void revokeUnused(const Invite &replaced);

    Workspace &m_ws;
    const QString m_guildId;
    const std::optional<QString> m_channelId;
    Terms m_chosen{604'800, 0};
    std::optional<Invite> m_invite;
    std::optional<Terms> m_terms;   // those of the shown code
    bool m_handedOut = false;
    bool m_busy = false;
    QString m_error;
    QStackedWidget *m_box;
    QLineEdit *m_code;
    QPushButton *m_copy;
    ThemedLabel *m_hint;
    QPushButton *m_newCode;
    Segments<qint64> *m_lifetimes;
    Segments<qint64> *m_limits;
    TaskScope m_tasks;
};

// Opens the dialog and completes with the invite taken with "Done", or none.
QCoro::Task<std::optional<Invite>> openInvite(QWidget *context, Workspace &workspace, QString guildId,
                                              std::optional<QString> channelId = std::nullopt);

} // namespace tarvolin
