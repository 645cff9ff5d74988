// JSON objects whose keys are written in the order they were added (QJsonObject sorts them), for
// texts whose key order the other side expects.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <QList>

namespace tarvolin {

// Compact JSON text of any Qt JSON value, scalars included.
QByteArray jsonText(const QJsonValue &value);
// A JSON list of values that are already JSON text, in the given order.
QByteArray jsonList(const QList<QByteArray> &items);

class OrderedJsonObject
{
public:
    OrderedJsonObject &insert(const QString &key, const QJsonValue &value);
    OrderedJsonObject &insert(const QString &key, const OrderedJsonObject &value);
    // A member whose value is already JSON text.
    OrderedJsonObject &insertJson(const QString &key, const QByteArray &valueText);

    bool isEmpty() const { return m_members.isEmpty(); }
    // Compact JSON text, keys in insertion order.
    QByteArray toJson() const;

private:
    QByteArray m_members;   // "key":value pairs joined by commas
};

} // namespace tarvolin
