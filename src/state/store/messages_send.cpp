// Sending a message: the pending copy under a client nonce, the uploads, the post, and what a
// failure leaves behind.
#include "state/store/messages.h"

#include "api/api.h"
#include "api/api_error.h"
#include "api/ordered_json.h"
#include "api/routes.h"
#include "api/web_address.h"
#include "state/store/account.h"
#include "state/store/workspace.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QUrl>

#include <exception>

namespace tarvolin {

namespace {

// Carries a composed message from a local copy to the server's own. send() puts a pending copy
// into the channel's list and its files into m_uploads under a fresh nonce; deliver() then uploads
// the files, posts the message and passes the answer to created(). A refusal removes the copy and
// reaches the caller, while another failure marks it failed, so that retry() can run deliver()
// again with the same nonce and files. Rows are looked up again by message id after the waits,
// since the list may have changed.
constexpr int kNonceLength = 16;

// A refused message is given back to the composer; anything else may succeed on a retry.
bool refused(const ApiError &error)
{
    // A plain 403 is a refusal, a 503 is not. TooSoon and UploadFailed keep the copy for a retry
    // whatever their status.
    return error.status() < 500 && error.code() != ErrorCode::TooSoon
           && error.code() != ErrorCode::UploadFailed;
}

// The slot's address comes from the server and is put to with the user's bytes: only a web
// address may receive them, never a local file.
QUrl uploadAddress(const JsonValue &slot)
{
    const JsonValue address = slot["upload_url"];
    // Strict mode makes a malformed address invalid instead of mending it.
    const QUrl url(address.text(), QUrl::StrictMode);
    if (!isWebAddress(url))
        address.fail("expected an http or https address");
    return url;
}

} // namespace

QString Messages::nonce()
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString text(kNonceLength, Qt::Uninitialized);
    // The text starts uninitialized, so every character must be set. bounded(36) gives 0 to 35,
    // which matches the 36 digits and never reaches the closing null; a changed alphabet needs a
    // changed bound.
    for (QChar &c : text)
        c = QLatin1Char(kDigits[QRandomGenerator::system()->bounded(36)]);
    return text;
}

QCoro::Task<> Messages::send(QString channelId, QString text, QList<Upload> files,
                             std::optional<QString> replyTo,
                             std::optional<ServerSticker> sticker)
{
    const QString key = nonce();
    const Me &me = m_root.account().me();
    // Until the server gives an id, "~" and the nonce stand in for it, and find() and
    // removeMessage() reach the copy by that.
    Message copy{
        .id = QStringLiteral("~") + key,
        .channelId = channelId,
        .authorName = me.displayName,
        .authorId = me.id,
        .authorAvatarUrl = me.avatarUrl,
        .nonce = key,
        .createdAt = QDateTime::currentDateTime(),
        .content = std::move(text),
        .pending = true,
    };
    if (replyTo)
        copy.editExtras().replyTo = std::move(replyTo);
    if (sticker)
        copy.editExtras().sticker = MessageSticker{sticker->id, sticker->name, sticker->url};
    // Must run before `files` is moved into m_uploads below. The attachments have no id or address
    // yet, only what is known locally.
    for (const Upload &upload : std::as_const(files)) {
        copy.editExtras().attachments.append(Attachment{
            .id = {},
            .filename = upload.filename(),
            .contentType = QStringLiteral("application/octet-stream"),
            .url = {},
            .size = upload.bytes().size(),
        });
    }
    // deliver() takes the files from here by nonce, on the first try and on each retry. A message
    // without files gets no entry, and its post then has no `attachment_ids`.
    if (!files.isEmpty())
        m_uploads.insert(key, std::move(files));

    MessageList &list = listOf(channelId);
    list.append(copy);
    tellInserted(channelId, list.size() - 1, 1);
    m_root.notifyListeners();
    // `list` must not be used past this point, as the lists may change during the wait.
    co_await deliver(std::move(copy));
}

QCoro::Task<> Messages::retry(Message message)
{
    // A copy that the server's own has replaced meanwhile is delivered already.
    const auto [list, row] = find(message.channelId, message.id);
    // Only a copy marked failed is delivered, so a second call during a running delivery does
    // nothing.
    if (!list || !(*list)[row].failed())
        co_return;
    // Pending again and no longer failed, set before the first wait so that a repeated retry()
    // stops at the check above.
    list->setDelivery(row, true, false);
    tellChanged(message.channelId, row);
    m_root.notifyListeners();
    // Sends the list's copy, which now says pending, not the caller's, which may be out of date.
    co_await deliver((*list)[row].message());
}

QCoro::Task<> Messages::deliver(Message message)
{
    QPointer self(this);
    const QString key = message.nonce.text();
    const QString channelId = message.channelId;
    // Failures are kept and handled after the try block, where one check for a vanished store
    // comes before any change.
    std::exception_ptr failure;
    bool isRefused = false;
    try {
        // A copy of the list, so m_uploads may change while the uploads are waited for.
        const QList<Upload> uploads = m_uploads.value(key);
        for (Upload upload : uploads) {
            if (upload.id())
                continue;
            OrderedJsonObject slotBody;
            slotBody.insert(QStringLiteral("filename"), upload.filename());
            slotBody.insert(QStringLiteral("size"), qint64(upload.bytes().size()));
            const JsonBody slotRequest(slotBody);
            const QString slotPath = routes::attachments(channelId);
            const JsonValue slot = co_await m_root.api().post(slotPath, slotRequest);
            if (!self || m_root.isDisposed())
                co_return;
            // Checked before any byte leaves; an address that fails never reaches upload().
            const QUrl address = uploadAddress(slot);
            QString slotId = slot["id"].text();
            co_await m_root.api().upload(address, upload.bytes());
            if (!self || m_root.isDisposed())
                co_return;
            upload.setId(std::move(slotId));
        }

        OrderedJsonObject body;
        body.insert(QStringLiteral("content"), message.content);
        body.insert(QStringLiteral("nonce"), key);
        const MessageExtras &more = message.extras();
        if (more.replyTo)
            body.insert(QStringLiteral("reply_to"), *more.replyTo);
        if (!uploads.isEmpty()) {
            QJsonArray ids;
            for (const Upload &upload : uploads)
                ids.append(upload.id().value_or(QString()));
            body.insert(QStringLiteral("attachment_ids"), ids);
        }
        if (more.sticker && !more.sticker->id.isEmpty())
            body.insert(QStringLiteral("sticker_id"), more.sticker->id);
        const JsonBody request(body);
        const QString path = routes::messages(channelId);
        const JsonValue answer = co_await m_root.api().post(path, request);
        if (!self || m_root.isDisposed())
            co_return;
        // Read before the files are dropped: if the answer cannot be read, they are still there
        // for a retry.
        Message delivered = Message::fromJson(answer);
        m_uploads.remove(key);
        created(std::move(delivered));
    } catch (const ApiError &error) {
        isRefused = refused(error);
        failure = std::current_exception();
    } catch (...) {
        // Whatever is not an ApiError leaves `isRefused` false, so the copy is kept.
        failure = std::current_exception();
    }
    if (!self || m_root.isDisposed())
        co_return;

    if (failure) {
        // The copy may be gone: replaced by the server's own through the gateway, or dropped
        // with the channel's list.
        if (isRefused) {
            // The copy and its files go before the error is thrown on, so the caller of send() or
            // retry() finds the list already without it.
            removeMessage(channelId, message.id);
            m_uploads.remove(key);
            m_root.notifyListeners();
            std::rethrow_exception(failure);
        }
        if (const auto [list, row] = find(channelId, message.id); list) {
            // No longer pending, now failed. The files stay in m_uploads, and the error is not
            // thrown on, so send() ends normally with the failed copy as the only sign.
            list->setDelivery(row, false, true);
            tellChanged(channelId, row);
        }
    }
    m_root.notifyListeners();
}

void Messages::typing(const QString &channelId)
{
    // Goes through the gateway and not as an API request; nothing is recorded here, nor is there
    // an outcome to wait for.
    m_root.gateway().typing(channelId);
}

} // namespace tarvolin
