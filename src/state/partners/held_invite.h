// A play invite as the partner store holds it: the record with its marks, and the way its state
// changes reach the server. Each reply of the store brings new ones.
#pragma once

#include "api/models/partner_records.h"

#include <QObject>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

class HeldInvite : public QObject
{
    Q_OBJECT

public:
    // Sends a wanted state; true when the server took it.
    using Act = std::function<QCoro::Task<bool>(InviteState wanted)>;

    explicit HeldInvite(PlayInvite invite, Act act = {}, QObject *parent = nullptr);

    const PlayInvite &invite() const { return m_invite; }

    // Asks for another state. Nothing while one is on its way. Without an act the state changes
    // here; with one it arrives with the store's next document, and a change that did not get
    // through marks the invite failed.
    [[nodiscard]] QCoro::Task<> set(InviteState wanted);

Q_SIGNALS:
    void changed();

private:
    PlayInvite m_invite;
    Act m_act;
};

} // namespace tarvolin
