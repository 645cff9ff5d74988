// The dev server's soundboard: a few short clips of our own, synthesized like the interface
// sounds, served without a token as any sound on the web is.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tarvolin {

namespace dev_sounds {

inline constexpr char kPath[] = "/dev/sounds/";

// The board of one server, its files under `base`.
QJsonArray board(const QUrl &base);
// The WAV bytes of a clip by its file name ("chime.wav"); none for any other name.
std::optional<QByteArray> wav(const QString &fileName);
// The SOUND_PLAY data of `sound`, played by `accountId` in `channelId`.
QJsonObject playData(const QJsonObject &sound, const QString &channelId, const QString &accountId);

} // namespace dev_sounds

} // namespace tarvolin
