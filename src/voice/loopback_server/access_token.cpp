/*
 * Mints and checks the tokens that let a client into a room. A token is three base64url parts
 * joined by dots: header, claims, and an HMAC-SHA256 over the first two as they are written.
 * Checking goes in the order signature, algorithm, issuer and times, then the room grant, and the
 * first step that does not hold ends it with nothing.
 */
#include "voice/loopback_server/access_token.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

namespace tarvolin {

namespace {

// This alphabet has no dot, so the dots in a token can only be its separators.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QString &secret, const QByteArray &signedPart)
{
    return QMessageAuthenticationCode::hash(signedPart, secret.toUtf8(), QCryptographicHash::Sha256);
}

// A part of the token as the JSON object it must be; an empty object when it is not one.
QJsonObject objectOf(const QByteArray &part)
{
    // A character outside the alphabet fails the whole part instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QJsonDocument::fromJson(*decoded).object();
}

// Compares in a time that does not depend on where the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of each pair of bytes, so it stays zero only when no pair
    // differs.
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString mintAccessToken(const AccessKeys &keys, const AccessGrant &grant, const QDateTime &now,
                        qint64 validSeconds)
{
    const QJsonObject header{{"alg", "HS256"}, {"typ", "JWT"}};
    const qint64 issued = now.toSecsSinceEpoch();
    const QJsonObject claims{{"iss", keys.key},
                             {"sub", grant.identity},
                             {"name", grant.name},
                             {"nbf", issued},
                             {"exp", issued + validSeconds},
                             {"video", QJsonObject{{"room", grant.room}, {"roomJoin", true}}}};
    const QByteArray signedPart =
        QJsonDocument(header).toJson(QJsonDocument::Compact).toBase64(kBase64Url) + '.'
        + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    return QString::fromLatin1(signedPart + '.'
                               + signature(keys.secret, signedPart).toBase64(kBase64Url));
}

std::optional<AccessGrant> checkAccessToken(const AccessKeys &keys, const QString &token,
                                            const QDateTime &now)
{
    const QByteArray bytes = token.toLatin1();
    const QByteArrayList parts = bytes.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The signature is recomputed over the text as received, so the order of fields or the spacing
    // in the JSON does not matter.
    const QByteArray signedPart = parts[0] + '.' + parts[1];
    if (!sameBytes(signature(keys.secret, signedPart).toBase64(kBase64Url), parts[2]))
        return std::nullopt;
    // The algorithm is checked after the signature, so no header can pick a weaker one.
    if (objectOf(parts[0]).value(u"alg").toString() != u"HS256")
        return std::nullopt;
    const QJsonObject claims = objectOf(parts[1]);
    const qint64 at = now.toSecsSinceEpoch();
    // The start is included and the end is not: a token minted at second 1000 for 60 seconds holds
    // from 1000 to 1059 and is refused at 1060.
    if (claims.value(u"iss").toString() != keys.key || !claims.value(u"exp").isDouble()
        || claims.value(u"exp").toInteger() <= at || claims.value(u"nbf").toInteger() > at)
        return std::nullopt;
    const QJsonObject video = claims.value(u"video").toObject();
    AccessGrant grant{claims.value(u"sub").toString(), video.value(u"room").toString(),
                      claims.value(u"name").toString()};
    // Missing claims read as false or as empty strings, so a token without them is refused here
    // too.
    if (!video.value(u"roomJoin").toBool() || grant.identity.isEmpty() || grant.room.isEmpty())
        return std::nullopt;
    return grant;
}

} // namespace tarvolin
