// AlertHost: what the alerts ask of the screen they appear over: its layout, the window that
// carries their notices, and the way to a channel. The shell is one.
#pragma once

#include <QString>

class QWidget;

namespace tarvolin {

class AlertHost
{
public:
    virtual ~AlertHost() = default;

    // The narrow layout is in force.
    virtual bool isNarrow() const = 0;
    // The narrow layout shows the content pane.
    virtual bool channelOpened() const = 0;
    // The window whose snack bars carry the notices.
    virtual QWidget *noticeWindow() const = 0;
    // A channel's or conversation's place, wherever it is.
    virtual void openChannelOf(const QString &channelId) = 0;
};

} // namespace tarvolin
