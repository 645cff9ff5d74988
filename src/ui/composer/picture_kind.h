// What a pasted picture is, told by its first bytes.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarvolin {

// "png", "jpg", "gif" or "webp" by the file's signature; none for anything else or data too short
// to hold one.
std::optional<QString> pictureKind(QByteArrayView bytes);

} // namespace tarvolin
