// The two pages of the channel settings, each its content over the dialog's draft and the bar
// under it.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tarvolin {

class ChannelSettings;

// The slow-mode lengths offered, in seconds, and the label of one.
const QList<qint64> &slowModeChoices();
QString slowModeLabel(qint64 seconds);
// The readout of the seats slider.
QString seatsLabel(qint64 seats);

QWidget *channelOverviewPage(ChannelSettings &settings, QWidget *parent);
QWidget *channelPermissionsPage(ChannelSettings &settings, QWidget *parent);

} // namespace tarvolin
