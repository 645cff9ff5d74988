// The benchmarks' large account (500 servers, 50,000 people present, 2,000 conversations), added
// to the demo account's READY so that the real program can be started and measured on it.
#pragma once

#include <QJsonObject>

namespace tarvolin::dev_large_account {

// Appends the large account's servers, conversations, relationships, presences and
// notification settings after the demo account's own, which stay first.
void addTo(QJsonObject &ready);

} // namespace tarvolin::dev_large_account
