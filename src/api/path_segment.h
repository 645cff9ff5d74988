// Puts outside text (codes, names, emoji, states) into a request path as exactly one segment.
#pragma once

#include <QString>

namespace tarvolin {

// Percent-encodes everything but unreserved ASCII, so "/", "?", "#", "%" and non-ASCII cannot
// change the path; a lone "." or ".." reaches the server as the text "%2E" or "%2E%2E" (QUrl
// would turn any other form back into a dot segment).
QString pathSegment(const QString &text);

} // namespace tarvolin
