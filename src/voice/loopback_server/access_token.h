// The media server's tickets: HS256 JSON web tokens signed with the server's secret and naming
// its key, the room they let one join and who joins. The dev server mints them, the media server
// checks them.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolin {

// What a valid token grants: joining `room` as `identity`.
struct AccessGrant
{
    QString identity;
    QString room;
    QString name;

    friend bool operator==(const AccessGrant &, const AccessGrant &) = default;
};

// The key and secret a media server shares with whoever hands out its tickets.
struct AccessKeys
{
    QString key;
    QString secret;
};

// A token for `grant` valid from `now` for `validSeconds`.
QString mintAccessToken(const AccessKeys &keys, const AccessGrant &grant, const QDateTime &now,
                        qint64 validSeconds);

// The grant of `token` when it is signed with the secret, issued by the key, valid at `now` and
// lets one join a room; nothing otherwise.
std::optional<AccessGrant> checkAccessToken(const AccessKeys &keys, const QString &token,
                                            const QDateTime &now);

} // namespace tarvolin
