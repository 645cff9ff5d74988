// InviteRequestLine: the play invite of a message request in two lines under the sender's name:
// the game and "Invites you to play", then the first line of the invite's message.
#pragma once

#include "api/models/partner_records.h"

#include <QWidget>

namespace tarvolin {

class Workspace;

class InviteRequestLine : public QWidget
{
    Q_OBJECT

public:
    InviteRequestLine(Workspace &workspace, const PlayInvite &invite, QWidget *parent = nullptr);

    // The text up to the first line break.
    static QString firstLine(const QString &text);
};

} // namespace tarvolin
