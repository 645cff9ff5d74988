// VoiceInviteDialog: invites people to a server's voice channel. It creates an invite code as it
// opens, lists the friends with an "Invite" each that sends them the link in a direct message,
// and shows the link with a copy button and the invite's terms.
#pragma once

#include "api/models/channel.h"
#include "api/models/invite.h"
#include "api/task_scope.h"

#include <QDialog>
#include <QSet>
#include <QTimer>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class FriendRow;
struct Member;
class ServerActions;
class Workspace;

class VoiceInviteDialog : public QDialog
{
    Q_OBJECT

public:
    // `narrow`: the sheet form of windows under 600 wide. `server` offers "Change" for the terms.
    VoiceInviteDialog(Workspace &workspace, QString guildId, Channel channel, bool narrow,
                      ServerActions *server = nullptr, QWidget *parent = nullptr);
    ~VoiceInviteDialog() override;

    QString title() const;
    QLineEdit *search() const { return m_search; }
    QList<FriendRow *> rows() const;
    QPushButton *copyButton() const { return m_copy; }
    // The link box's text: the bare link, the error, or empty while the code is being made.
    QString linkShown() const;
    QString termsShown() const;
    const std::optional<Invite> &invite() const { return m_invite; }

private:
    QCoro::Task<> make();
    QCoro::Task<> send(Member member);
    void copy();
    void change();
    void rebuild();
    QString link() const;

    Workspace &m_workspace;
    QString m_guildId;
    Channel m_channel;
    bool m_narrow;
    ServerActions *m_server;
    bool m_hasFriends = false;

    std::optional<Invite> m_invite;
    std::optional<QString> m_error;
    QSet<QString> m_sent;
    QSet<QString> m_sending;
    bool m_copied = false;
    QTimer m_copyTimer;

    QLabel *m_title;
    QLabel *m_place;
    QLineEdit *m_search = nullptr;
    QWidget *m_friendsList = nullptr;
    QVBoxLayout *m_friendsColumn = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_link;
    QPushButton *m_copy;
    QWidget *m_termsLine = nullptr;
    QLabel *m_terms = nullptr;
    TaskScope m_tasks;
};

// Opens the dialog over `context`'s window; completes when it has closed.
QCoro::Task<> openVoiceInvite(QWidget *context, Workspace &workspace, QString guildId, Channel channel,
                              ServerActions *server = nullptr);

// Makes a fresh invite to the channel with the default terms and copies its link; toasts "Link
// copied" or the failure. Never fails.
QCoro::Task<> copyChannelLink(QWidget *context, Workspace &workspace, QString guildId, QString channelId);

} // namespace tarvolin
