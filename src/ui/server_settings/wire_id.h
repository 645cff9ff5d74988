// Ids that reach a request path from a document of the server are checked before they are used.
#pragma once

#include <QString>

namespace tarvolin {

// 1 to 20 ASCII digits: the form of every id the backend hands out.
bool isWireId(const QString &id);

} // namespace tarvolin
