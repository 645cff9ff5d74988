// Puts outside text (codes, names, emoji, states) into a request path as exactly one segment, and
// lets ids into a path only in the form the backend hands them out.
#pragma once

#include <QString>

#include <initializer_list>

namespace tarvolin {

// Percent-encodes everything but unreserved ASCII, so "/", "?", "#", "%" and non-ASCII cannot
// change the path; a lone "." or ".." reaches the server as the text "%2E" or "%2E%2E" (QUrl
// would turn any other form back into a dot segment).
QString pathSegment(const QString &text);

// 1 to 20 ASCII digits: the form of every id the backend hands out.
bool isWireId(QStringView id);

// `path` when every one of `ids` is a wire id, else the empty path, which `Api` refuses before
// sending: an id that is not one never reaches the server as some other resource.
QString withIds(std::initializer_list<QStringView> ids, QString path);

} // namespace tarvolin
