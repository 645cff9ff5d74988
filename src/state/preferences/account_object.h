// One account's object of personal lists in the preferences. Members are kept as read views in
// the order they were read or first set, so a member whose order matters goes back as it came.
#pragma once

#include "api/json_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace tarvolin {

class AccountObject
{
public:
    AccountObject() = default;
    // Throws FormatError when `object` is not a JSON object.
    static AccountObject fromJson(const JsonValue &object);

    // The member's value; absent when there is none.
    JsonValue member(const QString &name) const;
    // Replaces the member; an absent value, an empty list or an empty object removes it.
    void put(const QString &name, const JsonValue &value);
    bool isEmpty() const { return m_members.isEmpty(); }
    QByteArray toJsonText() const;

private:
    QList<std::pair<QString, JsonValue>> m_members;
};

} // namespace tarvolin
