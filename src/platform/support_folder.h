// Where the program keeps its own files (the chat-background picture) on this computer.
#pragma once

#include <QString>

namespace tarvolin {

// The application-support folder that the platform reports for this program.
QString applicationSupportFolder();

} // namespace tarvolin
