// The JSON body of a request, made from a Qt JSON value or an ordered object.
#pragma once

#include "api/ordered_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <utility>

namespace tarvolin {

class JsonBody
{
public:
    JsonBody(const QJsonObject &object) : JsonBody(QJsonValue(object)) {}
    JsonBody(const QJsonArray &array) : JsonBody(QJsonValue(array)) {}
    JsonBody(const QJsonValue &value) : m_text(jsonText(value)) {}
    JsonBody(const OrderedJsonObject &object) : m_text(object.toJson()) {}
    // Text that is JSON already, as a model's own writer makes it.
    static JsonBody fromText(QByteArray jsonText)
    {
        JsonBody body;
        body.m_text = std::move(jsonText);
        return body;
    }

    // UTF-8 JSON text.
    const QByteArray &text() const { return m_text; }

private:
    JsonBody() = default;

    QByteArray m_text;
};

} // namespace tarvolin
