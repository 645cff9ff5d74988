// The dev server's two kinds of answer: a JSON body, and a refusal with the service's error code.
#pragma once

#include "support/fake_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tarvolin {

namespace dev {

inline FakeReply json(int status, const QJsonValue &body)
{
    const QJsonDocument document = body.isArray() ? QJsonDocument(body.toArray())
                                                  : QJsonDocument(body.toObject());
    return FakeReply::json(status, document.toJson(QJsonDocument::Compact));
}

inline FakeReply refusal(int status, const QString &error)
{
    return json(status, QJsonObject{{"error", error}});
}

} // namespace dev

} // namespace tarvolin
