// FriendRow: one friend in the voice invite dialog: avatar, name, and who they are now, ending in
// "Invite", "Sent" or nothing when they are in the channel already. Highlighted under the pointer.
#pragma once

#include "ui/voice_panels/voice_invite_rules.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvolin {

class Workspace;

class FriendRow : public QWidget
{
    Q_OBJECT

public:
    struct Flags
    {
        bool sent = false;
        bool busy = false;
        bool narrow = false;
    };

    FriendRow(const Workspace &workspace, const InviteFriend &friendEntry, Flags flags,
              std::function<void()> onInvite, QWidget *parent = nullptr);

    const QString &accountId() const { return m_accountId; }
    // The "Invite" button; null when the friend is in the channel or was sent the link.
    QPushButton *inviteButton() const { return m_invite; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_accountId;
    QPushButton *m_invite = nullptr;
    bool m_hovered = false;
};

} // namespace tarvolin
