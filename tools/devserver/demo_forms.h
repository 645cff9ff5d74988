// The richer forms of demo messages: pictures and files, link and video previews, stickers and
// forwards, now and then in every place and each at the newest end of a showcase place, with the
// pictures they show drawn by the server itself under /demo/pictures/.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tarvolin {

namespace demo {

inline constexpr char kPicturePath[] = "/demo/pictures/";

// Adds a form to a drawn message by its hash; `fromEnd` counts from the newest message, and a
// showcase place gives each of its newest messages a different form.
void addForms(QJsonObject &message, quint64 hash, qsizetype fromEnd, bool showcase);

// The messages with every server-relative picture address made absolute under `base`.
QJsonArray located(QJsonArray messages, const QUrl &base);

// The pinned ones of a place's messages (oldest first), newest first as the server lists pins.
QJsonArray pinned(const QJsonArray &messages);

// A PNG drawn for the picture's name ("sunset-3.png"); none for a name the server does not draw.
std::optional<QByteArray> picture(const QString &name);

}  // namespace demo

} // namespace tarvolin
