// Uploads and pictures, and a server's own emoji, stickers and sounds.
#include "state/workspace.h"

#include "api/api.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/path_segment.h"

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

// First asks for an address and an id, then sends the bytes to that address. The returned id is
// what later calls name as upload_id. It is empty when the object went away during the first wait,
// so callers check for that themselves before they use it.
QCoro::Task<QString> Workspace::uploadImage(QByteArray bytes)
{
    QPointer self(this);
    const JsonValue answer = co_await m_api.post(QStringLiteral("/uploads/image"));
    if (!self || m_disposed)
        co_return QString();
    // The bytes go nowhere but to a web address.
    const QUrl address = model::webAddress(answer["upload_url"]);
    // Read before the second wait. After that wait only this local is used, so no further check of
    // the object is needed.
    QString uploadId = answer["upload_id"].text();
    co_await m_api.upload(address, std::move(bytes));
    co_return uploadId;
}

QCoro::Task<JsonValue> Workspace::putPicture(QString path, std::optional<QByteArray> bytes,
                                             std::optional<Crop> crop)
{
    // No bytes means that the picture is removed, with a delete on the same path. An empty array
    // that is present still counts as a picture and is uploaded.
    if (!bytes) {
        JsonValue answer = co_await m_api.deleteResource(path);
        co_return answer;
    }
    QPointer self(this);
    const QString uploadId = co_await uploadImage(std::move(*bytes));
    // Ends here before m_api is used again, and before an empty upload id could reach the request.
    if (!self || m_disposed)
        co_return JsonValue();
    const JsonBody body(pictureBody(uploadId, crop));
    JsonValue answer = co_await m_api.put(path, body);
    co_return answer;
}

// Pairs a change with a fresh load of that server's expressions. guildId is captured by value
// because the callback can run after this function has returned.
QCoro::Task<> Workspace::expressionsWrite(QString guildId, QCoro::Task<JsonValue> write)
{
    return refreshAfter(std::move(write),
                        [this, guildId] { return loadExpressions(guildId, true); });
}

// The upload has to finish first, since the request names its id. That is why this is a coroutine,
// while the calls without bytes just return the task of expressionsWrite.
QCoro::Task<> Workspace::createEmoji(QString guildId, QByteArray bytes, QString name, Crop crop)
{
    QPointer self(this);
    const QString uploadId = co_await uploadImage(std::move(bytes));
    if (!self || m_disposed)
        co_return;
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("crop"), crop.toJson());
    const JsonBody request(body);
    const QString path = guildPath(guildId, QStringLiteral("/emojis"));
    co_await expressionsWrite(guildId, m_api.post(path, request));
}

QCoro::Task<> Workspace::renameEmoji(QString guildId, QString emojiId, QString name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    // The emoji id becomes part of the path and goes through pathSegment first; the other calls on
    // a single expression do the same.
    const QString path = guildPath(guildId, QStringLiteral("/emojis/") + pathSegment(emojiId));
    return expressionsWrite(guildId, m_api.patch(path, body));
}

QCoro::Task<> Workspace::deleteEmoji(QString guildId, QString emojiId)
{
    const QString path = guildPath(guildId, QStringLiteral("/emojis/") + pathSegment(emojiId));
    return expressionsWrite(guildId, m_api.deleteResource(path));
}

// Follows the same order as createEmoji: upload, check, then the request with the upload id.
QCoro::Task<> Workspace::createSticker(QString guildId, QByteArray bytes, QString name,
                                       QString emoji, Crop crop)
{
    QPointer self(this);
    const QString uploadId = co_await uploadImage(std::move(bytes));
    if (!self || m_disposed)
        co_return;
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("emoji"), emoji)
        .insert(QStringLiteral("crop"), crop.toJson());
    const JsonBody request(body);
    const QString path = guildPath(guildId, QStringLiteral("/stickers"));
    co_await expressionsWrite(guildId, m_api.post(path, request));
}

QCoro::Task<> Workspace::updateSticker(QString guildId, QString stickerId, QString name,
                                       QString emoji)
{
    OrderedJsonObject body;
    // Both values are sent even if one is unchanged, so the caller passes the present value of the
    // other.
    body.insert(QStringLiteral("name"), name).insert(QStringLiteral("emoji"), emoji);
    const QString path =
        guildPath(guildId, QStringLiteral("/stickers/") + pathSegment(stickerId));
    return expressionsWrite(guildId, m_api.patch(path, body));
}

QCoro::Task<> Workspace::deleteSticker(QString guildId, QString stickerId)
{
    const QString path =
        guildPath(guildId, QStringLiteral("/stickers/") + pathSegment(stickerId));
    return expressionsWrite(guildId, m_api.deleteResource(path));
}

// Uploads the sound by the same way as pictures and asks the server to examine it. The upload id
// is returned along with the result, so createSound can name that upload without the bytes being
// sent again.
QCoro::Task<std::pair<QString, SoundProbe>> Workspace::probeSound(QString guildId,
                                                                  QByteArray bytes)
{
    QPointer self(this);
    QString uploadId = co_await uploadImage(std::move(bytes));
    // The pair returned here has an empty id and a default probe, which callers have to tell apart
    // from a real result.
    if (!self || m_disposed)
        co_return std::pair<QString, SoundProbe>();
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId);
    const JsonBody request(body);
    const JsonValue answer =
        co_await m_api.post(guildPath(guildId, QStringLiteral("/sounds/probe")), request);
    // The id can be moved out now, as the request that named it is done.
    std::pair<QString, SoundProbe> probe(std::move(uploadId), SoundProbe::fromJson(answer));
    co_return probe;
}

// Takes an id of a finished upload, such as the one from probeSound, so no bytes pass through
// here. The range is sent as given: 500 and 2500 mark a stretch of 2000 ms.
QCoro::Task<> Workspace::createSound(QString guildId, QString uploadId, QString name,
                                     QString emoji, qint64 startMs, qint64 endMs)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("emoji"), emoji)
        .insert(QStringLiteral("start_ms"), startMs)
        .insert(QStringLiteral("end_ms"), endMs);
    const QString path = guildPath(guildId, QStringLiteral("/sounds"));
    return expressionsWrite(guildId, m_api.post(path, body));
}

QCoro::Task<> Workspace::updateSound(QString guildId, QString soundId, QString name,
                                     QString emoji)
{
    OrderedJsonObject body;
    // As with updateSticker, both fields go out on each call, empty ones included.
    body.insert(QStringLiteral("name"), name).insert(QStringLiteral("emoji"), emoji);
    const QString path = guildPath(guildId, QStringLiteral("/sounds/") + pathSegment(soundId));
    return expressionsWrite(guildId, m_api.patch(path, body));
}

// Sends no body, since the path alone names the sound. The expressions are loaded again through
// expressionsWrite, so the held list is not edited here.
QCoro::Task<> Workspace::deleteSound(QString guildId, QString soundId)
{
    const QString path = guildPath(guildId, QStringLiteral("/sounds/") + pathSegment(soundId));
    return expressionsWrite(guildId, m_api.deleteResource(path));
}
