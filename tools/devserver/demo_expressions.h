// The demo servers' own emoji and stickers: Chess Club's and Северный форпост's members use their
// server's emoji in messages and reactions now and then. The emoji pictures are drawn by the
// server itself under kPicturePath; the stickers are demo pictures.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tarvolin {

namespace demo_expressions {

inline constexpr char kPicturePath[] = "/dev/emoji/";

// The servers that have seeded emoji or stickers.
QStringList guilds();
// A server's seeded emoji and stickers, their pictures under `base`; empty lists for a server
// without any.
QJsonArray emojis(const QString &guildId, const QUrl &base);
QJsonArray stickers(const QString &guildId, const QUrl &base);

// Now and then, by the message's hash, one of the server's emoji in its text, alone or after it,
// and among its reactions; nothing for a server without emoji.
void addServerEmoji(QJsonObject &message, quint64 hash, const QString &guildId);

// The PNG of an emoji picture by its file name ("gg.png"); none for any other name.
std::optional<QByteArray> picture(const QString &fileName);

} // namespace demo_expressions

} // namespace tarvolin
