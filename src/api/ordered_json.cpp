#include "api/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tarvolin {

QByteArray jsonText(const QJsonValue &value)
{
    // A document holds only objects and arrays: write the value inside a one-item array and
    // strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray jsonList(const QList<QByteArray> &items)
{
    return '[' + items.join(',') + ']';
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QJsonValue &value)
{
    return insertJson(key, jsonText(value));
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const OrderedJsonObject &value)
{
    return insertJson(key, value.toJson());
}

QByteArray OrderedJsonObject::toJson() const
{
    return '{' + m_members + '}';
}

OrderedJsonObject &OrderedJsonObject::insertJson(const QString &key, const QByteArray &valueText)
{
    if (!m_members.isEmpty())
        m_members += ',';
    m_members += jsonText(key) + ':' + valueText;
    return *this;
}

} // namespace tarvolin
