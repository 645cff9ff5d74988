// JSON objects whose keys are written in the order they were added (QJsonObject sorts them), for
// texts whose key order the other side expects.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// Compact JSON text of any Qt JSON value, scalars included.
QByteArray jsonText(const QJsonValue &value);

class OrderedJsonObject
{
public:
    OrderedJsonObject &insert(const QString &key, const QJsonValue &value);
    OrderedJsonObject &insert(const QString &key, const OrderedJsonObject &value);

    // Compact JSON text, keys in insertion order.
    QByteArray toJson() const;

private:
    OrderedJsonObject &insertText(const QString &key, const QByteArray &valueText);

    QByteArray m_members;   // "key":value pairs joined by commas
};
