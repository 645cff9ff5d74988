// Tickets: a minted one is let in with exactly its grant; every kind of wrong one is refused.
#include "voice/loopback_server/access_token.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

const AccessKeys kKeys{QStringLiteral("devkey"), QStringLiteral("devsecret")};
const AccessGrant kGrant{QStringLiteral("1001"), QStringLiteral("voice:2074"),
                         QStringLiteral("Mira")};
// A fixed time, used both to mint and to check, so the edges of a ticket's validity can be tested
// to the second.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The minted token with one part replaced.
QString withPart(int index, const QString &part)
{
    // Part 0 is the header, 1 the claims and 2 the signature. Replacing either of the first two
    // leaves the old signature in place, which no longer fits.
    QStringList parts = mintAccessToken(kKeys, kGrant, kNow, 600).split(u'.');
    parts[index] = part;
    return parts.join(u'.');
}

TEST(AccessToken, AMintedTokenGrantsWhatItWasMintedFor)
{
    EXPECT_EQ(checkAccessToken(kKeys, mintAccessToken(kKeys, kGrant, kNow, 600), kNow), kGrant);
}

// `token` is called in the test body, so a row's token is minted when its test runs and not while
// the table is built.
struct RefusedCase
{
    const char *name;
    std::function<QString()> token;
    QDateTime at = kNow;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name when a test fails.
void PrintTo(const RefusedCase &row, std::ostream *out)
{
    *out << row.name;
}

// Each pair differs from kKeys in one half only, so a refusal can be laid to that half.
const AccessKeys kOtherSecret{kKeys.key, QStringLiteral("guess")};
const AccessKeys kOtherKey{QStringLiteral("otherkey"), kKeys.secret};

// The time edges are exact: a token minted for 600 seconds is already refused at second 600, and
// one second before its minting it is not yet good.
const RefusedCase kRefused[] = {
    {"other_secret", [] { return mintAccessToken(kOtherSecret, kGrant, kNow, 600); }},
    {"other_key", [] { return mintAccessToken(kOtherKey, kGrant, kNow, 600); }},
    {"expired", [] { return mintAccessToken(kKeys, kGrant, kNow, 600); }, kNow.addSecs(600)},
    {"not_yet_valid", [] { return mintAccessToken(kKeys, kGrant, kNow, 600); }, kNow.addSecs(-1)},
    {"no_identity", [] { return mintAccessToken(kKeys, {{}, kGrant.room, {}}, kNow, 600); }},
    {"no_room", [] { return mintAccessToken(kKeys, {kGrant.identity, {}, {}}, kNow, 600); }},
    {"unsigned", [] { return withPart(2, {}); }},
    {"alg_none", [] { return withPart(0, base64Url(R"({"alg":"none"})")); }},
    {"claims_changed", [] { return withPart(1, base64Url(R"({"sub":"1002"})")); }},
    {"two_parts", [] { return mintAccessToken(kKeys, kGrant, kNow, 600).section(u'.', 0, 1); }},
    {"not_base64", [] { return withPart(1, QStringLiteral("*&^%")); }},
    {"empty", [] { return QString(); }},
    {"not_a_token", [] { return QStringLiteral("not a token"); }},
};

class AccessTokenRefused : public testing::TestWithParam<RefusedCase>
{};

TEST_P(AccessTokenRefused, GrantsNothing)
{
    EXPECT_EQ(checkAccessToken(kKeys, GetParam().token(), GetParam().at), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(AccessToken, AccessTokenRefused, testing::ValuesIn(kRefused),
                         [](const auto &row) { return std::string(row.param.name); });

// A token signed right but without the right to join is refused too.
TEST(AccessToken, ASignedTokenWithoutTheRightToJoinIsRefused)
{
    const QStringList minted = mintAccessToken(kKeys, kGrant, kNow, 600).split(u'.');
    QJsonObject claims = QJsonDocument::fromJson(
        QByteArray::fromBase64(minted[1].toLatin1(), QByteArray::Base64UrlEncoding)).object();
    // Insert replaces a value already under the key, and the other claims stay as minted. The
    // missing right to join is then the only reason left to refuse.
    claims.insert(u"video", QJsonObject{{"room", kGrant.room}, {"roomJoin", false}});
    // The signature covers the encoded header and claims joined by a dot, so these same bytes must
    // go into the token. The layout of the JSON inside them does not matter.
    const QByteArray signedPart =
        minted[0].toLatin1() + '.' + base64Url(QJsonDocument(claims).toJson()).toLatin1();
    // Signed with the secret the check uses, so the token gets past the signature and the refusal
    // has to come from the claims.
    const QString token = QString::fromLatin1(signedPart) + u'.'
                          + base64Url(QMessageAuthenticationCode::hash(
                              signedPart, kKeys.secret.toUtf8(), QCryptographicHash::Sha256));
    EXPECT_EQ(checkAccessToken(kKeys, token, kNow), std::nullopt);
}

} // namespace

} // namespace tarvolin
