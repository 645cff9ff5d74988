/*
 * Sends writes as POSTs that can be repeated while it is unknown how the first attempt ended.
 * write() serialises the body once, gets the key for that path and text from keyFor(), and lets
 * the outcome decide what stays in m_keys, the state these methods share. A success clears the
 * path's keys, a refusal below 500 drops the write's own key, and a server failure leaves it for a
 * repeat.
 */
#include "state/teams/match_writer.h"

#include "api/api_error.h"
#include "api/errors.h"

#include <QRandomGenerator>

namespace tarvolin {

MatchWriter::MatchWriter(Api &api, std::function<QDateTime()> now,
                         std::function<QCoro::Task<>()> refused)
    : m_api(api), m_now(std::move(now)), m_refused(std::move(refused))
{
}

QString MatchWriter::freshKey() const
{
    // The clock gives milliseconds, so the last three digits are zeros (1700000000123 becomes
    // 1700000000123000); the random part tells two keys of one millisecond apart.
    const qint64 micros = m_now().toMSecsSinceEpoch() * 1000;
    const quint32 random = QRandomGenerator::system()->bounded(quint32(1) << 30);
    return QString::number(micros) + u'-' + QString::number(random);
}

QString MatchWriter::keyFor(const QString &identity)
{
    const QDateTime now = m_now();
    const auto held = m_keys.constFind(identity);
    // Reuse does not renew `made`, so the age counts from the first attempt: at 59 s the key is
    // reused, at 60 s it is replaced.
    if (held != m_keys.cend() && held->made.secsTo(now) < kKeyKept.count())
        return held->text;
    const QString key = freshKey();
    m_keys.insert(identity, Key{key, now});
    return key;
}

void MatchWriter::settled(const QString &path)
{
    // The colon ends the path, so that a write to "/a" does not settle one to "/ab".
    const QString prefix = path + u':';
    m_keys.removeIf([&](const auto &entry) { return entry.key().startsWith(prefix); });
}

QCoro::Task<JsonValue> MatchWriter::write(QString path, OrderedJsonObject body, Api::Query query)
{
    const QByteArray text = body.toJson();
    const QString identity = path + u':' + QString::fromUtf8(text);
    const QString key = keyFor(identity);
    std::optional<ApiError> refusal;
    try {
        Api::RequestOptions options{.body = JsonBody::fromText(text),
                                    .headers = {{QStringLiteral("Idempotency-Key"), key}},
                                    .query = std::move(query)};
        QByteArray method("POST");
        JsonValue reply = co_await m_api.request(std::move(method), path, std::move(options));
        if (!reply.isObject())
            reply.fail("expected an object");
        settled(path);
        co_return reply;
    } catch (const ApiError &error) {
        // C++ allows no co_await inside a handler, so the refusal is carried out of it before
        // m_refused() is awaited.
        refusal = error;
    }
    // A refusal is a definite outcome; a server failure may still have written.
    if (refusal->status() < 500)
        m_keys.remove(identity);
    if (refusal->status() == 409 || refusal->status() == 404)
        co_await m_refused();
    throw *refusal;
}

} // namespace tarvolin
