// InviteFace: what the card of an invite link met in chat shows: the state of the code's
// preview, the header, the server's picture, two lines and the button that follows the invite.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvolin {

struct InviteFace
{
    enum class State { Loading, Dead, Live };

    QString code;
    State state = State::Loading;
    QString header;       // in capitals
    QString title;        // the first line: the channel's or the server's name, or why it is dead
    bool voice = false;   // a voice channel's invite: the first line starts with a speaker
    QString detail;       // the second line, muted
    QString count;        // after the detail, in the success colour: who is in the channel; "" none
    QStringList faces;    // avatar addresses of those in the channel, shown before the count
    QString serverName;   // the picture's initials
    QString picture;      // the server's icon address; "" none
    QString button;       // "" unless live
    bool following = false;   // the invite is being followed: the button waits

    bool operator==(const InviteFace &) const = default;
};

} // namespace tarvolin
