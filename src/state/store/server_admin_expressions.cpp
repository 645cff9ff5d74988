// A server's own emoji, stickers and sounds.
#include "state/store/server_admin.h"

#include "api/api.h"
#include "api/failure_kind.h"
#include "api/json_body.h"
#include "api/models/model_reading.h"
#include "api/routes.h"
#include "state/state_logging.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/store/workspace_uploads.h"

namespace tarvolin {

// The qualified name picks the function of the namespace; a bare uploadImage would find this
// member first and fail to match the two arguments.
QCoro::Task<QString> ServerAdmin::uploadImage(QByteArray bytes)
{
    return tarvolin::uploadImage(m_api, std::move(bytes));
}

// Shared tail of the changes below. QCoro tasks start when they are created, so the request is
// already on its way when it arrives here; awaiting it waits for the answer. A failed write throws
// out of this task to the caller and skips the refresh.
QCoro::Task<> ServerAdmin::expressionsWrite(QString guildId, QCoro::Task<JsonValue> write)
{
    // The store may be destroyed while the coroutine is suspended. After each wait self is tested
    // before m_root, because m_root is itself a member and may only be read while the object
    // lives.
    QPointer self(this);
    co_await std::move(write);
    if (!self || m_root.isDisposed())
        co_return;
    // The write is done: a refresh that fails now must not read as a failed write, or a retry
    // would be refused as a duplicate. The next change or event loads the list again.
    try {
        // Passing true gets past the cached list, which would otherwise end the load at once. When
        // a load of this server is already running, the call only queues another and returns, so
        // the new list may arrive after this task has finished.
        co_await m_servers.loadExpressions(guildId, true);
    } catch (...) {
        qCWarning(lcStore).noquote() << "expressions refresh after a write failed:"
                                     << failureKind(std::current_exception());
    }
}

// Two requests in order: the picture goes up first, and the id it gets is what the second request
// names. If the upload fails, nothing is posted.
QCoro::Task<> ServerAdmin::createEmoji(QString guildId, QByteArray bytes, QString name, Crop crop)
{
    QPointer self(this);
    const QString uploadId = co_await tarvolin::uploadImage(m_api, std::move(bytes));
    if (!self || m_root.isDisposed())
        co_return;
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("crop"), crop.toJson());
    const JsonBody request(body);
    const QString path = routes::emojis(guildId);
    // Body and path are locals of this coroutine, so they live in its frame until the awaited
    // write and refresh are done.
    co_await expressionsWrite(guildId, m_api.post(path, request));
}

// Not a coroutine: it builds the request, hands back the task of expressionsWrite and touches no
// member after a wait, so it needs no QPointer of its own.
QCoro::Task<> ServerAdmin::renameEmoji(QString guildId, QString emojiId, QString name)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name);
    const QString path = routes::emoji(guildId, emojiId);
    return expressionsWrite(guildId, m_api.patch(path, body));
}

QCoro::Task<> ServerAdmin::deleteEmoji(QString guildId, QString emojiId)
{
    const QString path = routes::emoji(guildId, emojiId);
    return expressionsWrite(guildId, m_api.deleteResource(path));
}

// Takes the same two steps as createEmoji, with the emoji text added to the body.
QCoro::Task<> ServerAdmin::createSticker(QString guildId, QByteArray bytes, QString name,
                                       QString emoji, Crop crop)
{
    QPointer self(this);
    const QString uploadId = co_await tarvolin::uploadImage(m_api, std::move(bytes));
    if (!self || m_root.isDisposed())
        co_return;
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("emoji"), emoji)
        .insert(QStringLiteral("crop"), crop.toJson());
    const JsonBody request(body);
    const QString path = routes::stickers(guildId);
    co_await expressionsWrite(guildId, m_api.post(path, request));
}

// Both fields are sent on each call, so a caller that changes just one has to pass the current
// value of the other.
QCoro::Task<> ServerAdmin::updateSticker(QString guildId, QString stickerId, QString name,
                                       QString emoji)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name).insert(QStringLiteral("emoji"), emoji);
    const QString path = routes::sticker(guildId, stickerId);
    return expressionsWrite(guildId, m_api.patch(path, body));
}

QCoro::Task<> ServerAdmin::deleteSticker(QString guildId, QString stickerId)
{
    const QString path = routes::sticker(guildId, stickerId);
    return expressionsWrite(guildId, m_api.deleteResource(path));
}

// Uploads the sound and has the backend examine it without creating anything. The upload id comes
// back with the result so that createSound can name the same upload instead of sending the bytes
// again. As no expression changes, this does not go through expressionsWrite.
QCoro::Task<std::pair<QString, SoundProbe>> ServerAdmin::probeSound(QString guildId,
                                                                  QByteArray bytes)
{
    QPointer self(this);
    QString uploadId = co_await tarvolin::uploadImage(m_api, std::move(bytes));
    // A store that went away yields an empty id with a default probe and no exception, so callers
    // must check the id.
    if (!self || m_root.isDisposed())
        co_return std::pair<QString, SoundProbe>();
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId);
    const JsonBody request(body);
    const JsonValue answer = co_await m_api.post(routes::soundProbe(guildId), request);
    // The id can be moved out here because the request body was built from it earlier and the
    // request is finished.
    std::pair<QString, SoundProbe> probe(std::move(uploadId), SoundProbe::fromJson(answer));
    co_return probe;
}

// Expects an id from an earlier upload, such as the one probeSound returns. The start and end go
// out as given, in milliseconds.
QCoro::Task<> ServerAdmin::createSound(QString guildId, QString uploadId, QString name,
                                     QString emoji, qint64 startMs, qint64 endMs)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("upload_id"), uploadId)
        .insert(QStringLiteral("name"), name)
        .insert(QStringLiteral("emoji"), emoji)
        .insert(QStringLiteral("start_ms"), startMs)
        .insert(QStringLiteral("end_ms"), endMs);
    const QString path = routes::sounds(guildId);
    return expressionsWrite(guildId, m_api.post(path, body));
}

QCoro::Task<> ServerAdmin::updateSound(QString guildId, QString soundId, QString name,
                                     QString emoji)
{
    OrderedJsonObject body;
    body.insert(QStringLiteral("name"), name).insert(QStringLiteral("emoji"), emoji);
    const QString path = routes::sound(guildId, soundId);
    return expressionsWrite(guildId, m_api.patch(path, body));
}

QCoro::Task<> ServerAdmin::deleteSound(QString guildId, QString soundId)
{
    const QString path = routes::sound(guildId, soundId);
    return expressionsWrite(guildId, m_api.deleteResource(path));
}

} // namespace tarvolin
