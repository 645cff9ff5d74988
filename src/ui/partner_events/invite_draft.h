// InviteDraft: the play-invite composer: whom the invite goes to, the game (one of the person's,
// or one of the user's own when they have none), an optional message of at most 300 characters,
// and the send, which keeps the draft and offers a retry when it fails, or the conversation when
// the two already have an open invite. It only waits for its sender's yes or no.
#pragma once

#include "api/models/partner_records.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvolin {

class Workspace;

class InviteDraft : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 300;
    static constexpr int kPanelFrom = 600;   // narrower windows take a bottom sheet

    // Sends the invite of the game with the text; true when it went out.
    using OnSend = std::function<QCoro::Task<bool>(QString gameId, QString text)>;

    InviteDraft(Workspace &workspace, Suggestion suggestion, QString game, OnSend onSend, QWidget *parent = nullptr);

    const QString &pick() const { return m_pick; }
    bool isSending() const { return m_sending; }
    bool hasFailed() const { return m_failed; }
    QPlainTextEdit *message() const { return m_message; }

    // Sends the draft as it stands.
    void send();

Q_SIGNALS:
    // The panel or sheet around the composer is to close.
    void closeRequested();

private:
    QCoro::Task<> sending(QPointer<InviteDraft> self, OnSend onSend, QString game, QString text);
    void changeGame();
    void refresh();

    Workspace &m_ws;
    Suggestion m_suggestion;
    OnSend m_onSend;
    QString m_pick;
    bool m_gridOpen = false;
    bool m_sending = false;
    bool m_failed = false;

    QWidget *m_gameBox = nullptr;
    QWidget *m_grid = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QWidget *m_failure = nullptr;
    QPushButton *m_button = nullptr;
};

// Opens the composer for the suggested person: a side panel from 600 px of window width, else a
// bottom sheet. A person without games first has the user pick one of their own; without a pick
// nothing opens. `game` none: the person's first game. Completes once the composer has closed.
QCoro::Task<> openInviteDraft(QWidget *context, Workspace &workspace, Suggestion suggestion,
                              std::optional<QString> game, InviteDraft::OnSend onSend);

// The composer whose send hands the invite to the partner store and opens its conversation.
QCoro::Task<> composePlayInvite(QWidget *context, Workspace &workspace, Suggestion suggestion,
                                std::optional<QString> game = std::nullopt);

} // namespace tarvolin
