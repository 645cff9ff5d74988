// A small JSON writer that keeps the order of an object's members as given; QJsonObject sorts
// them, which would lose an order that means something (newest first).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// `text` as a JSON string, quotes included.
QByteArray jsonString(const QString &text);

// A JSON object of the members in the given order; each value is already JSON text.
QByteArray jsonObject(const QList<std::pair<QString, QByteArray>> &members);
