// Opening the addresses of message text: plain links open at once, masked links (whose words
// may differ from where they go) only after the user saw the full address and agreed.
#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace tarvolin {

// True for a valid http or https address with a host; other
// schemes are never opened.
bool isWebLink(const QString &address);
// Opens a web address in the external browser; false, and nothing opened, for anything else.
bool openWebLink(const QString &address);

// Asks "Open the link?" with the full address; true only when the user chose "Open".
QCoro::Task<bool> confirmLeaving(QWidget *context, QString address);

} // namespace tarvolin
