// Pictures handed to the server: the bytes put where the server says, then the upload named
// in the request that uses it.
#pragma once

#include "api/json_value.h"
#include "api/models/crop.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tarvolin {

class Api;

// Puts the bytes where the server says and gives the upload's id.
[[nodiscard]] QCoro::Task<QString> uploadImage(Api &api, QByteArray bytes);
// Uploads the bytes and puts the picture body at `path`; no bytes deletes `path`.
[[nodiscard]] QCoro::Task<JsonValue> putPicture(Api &api, QString path,
                                                std::optional<QByteArray> bytes,
                                                std::optional<Crop> crop);

} // namespace tarvolin
