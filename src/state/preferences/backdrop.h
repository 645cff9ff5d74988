// The user's own chat-background picture: the file "chat-background" in the application-support
// folder, holding the picture's bytes exactly as chosen, one for all accounts of the computer.
#pragma once

#include "platform/support_folder.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

// Writes the picture into `folder` (made when missing), replacing the earlier one, and flushes it
// to disk before completing. Throws std::runtime_error when it cannot.
QCoro::Task<> writeOwnPicture(QByteArray bytes, QString folder = applicationSupportFolder());

// The picture's bytes; none when there is no picture or it cannot be read.
QCoro::Task<std::optional<QByteArray>> readOwnPicture(QString folder = applicationSupportFolder());

} // namespace tarvolin
