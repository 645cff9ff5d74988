// The start-up hook for push notifications. Nothing delivers them on the desktop, so it starts
// nothing, but the shell calls it as it would where a platform does.
#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

class Api;

class Push
{
public:
    // Called with the channel id and the action of a tapped notification.
    using Open = std::function<void(QString channelId, QString action)>;
    using Stop = std::function<void()>;

    // Completes at once; an empty callback means there is nothing to stop. Never calls `open`.
    static QCoro::Task<Stop> start(Api *api, Open open);
};

} // namespace tarvolin
