#include "state/store/workspace_uploads.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/ordered_json.h"
#include "api/routes.h"

namespace tarvolin {

namespace {

// The body that hands an upload over: its id, then the crop when there is one.
OrderedJsonObject pictureBody(const QString &uploadId, const std::optional<Crop> &crop)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId);
    if (crop)
        body.insert(QStringLiteral("crop"), crop->toJson());
    return body;
}

} // namespace

QCoro::Task<QString> uploadImage(Api &api, QByteArray bytes)
{
    const JsonValue answer = co_await api.post(routes::imageUploads());
    // The bytes go nowhere but to a web address.
    const QUrl address = model::webAddress(answer["upload_url"]);
    QString uploadId = answer["upload_id"].text();
    co_await api.upload(address, std::move(bytes));
    co_return uploadId;
}

QCoro::Task<JsonValue> putPicture(Api &api, QString path, std::optional<QByteArray> bytes,
                                  std::optional<Crop> crop)
{
    if (!bytes) {
        JsonValue answer = co_await api.deleteResource(path);
        co_return answer;
    }
    const QString uploadId = co_await uploadImage(api, std::move(*bytes));
    const JsonBody body(pictureBody(uploadId, crop));
    JsonValue answer = co_await api.put(path, body);
    co_return answer;
}

} // namespace tarvolin
